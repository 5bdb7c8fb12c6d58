# Random variates with the conventions of R's own r* functions: 'n' is a
# count, or a vector whose length is taken; the parameters are recycled to
# n; invalid parameters give NaN and one warning "NAs produced". The entries
# check and recycle the parameters element by element in one pass and draw
# only the valid elements, so the stream advances only for draws actually
# made, as it does through the host entries.

variate_count <- function(n) {
  if (length(n) > 1L) return(length(n))
  if (length(n) == 0L || !is.numeric(n) || is.na(n) || !is.finite(n) || n < 0) {
    fail("'n' must be a non-negative count, or a vector whose length is taken")
  }
  if (n > max_elements) fail("'n' = %s is larger than 2^31 - 1", format(n))
  as.integer(floor(n))
}

# Each parameter must be numeric or logical (as rnorm takes them, NA
# included); the entries recycle them to n.
check_numeric <- function(...) {
  params <- list(...)
  for (name in names(params)) {
    value <- params[[name]]
    if (!(is.numeric(value) || is.logical(value)) || is.object(value)) {
      fail("'%s' must be numeric", name)
    }
  }
}

#' Truncated normal variates
#'
#' Draws from the normal distribution with mean \code{mean} and standard
#' deviation \code{sd} restricted to the interval (\code{left},
#' \code{right}), by exact rejection samplers that stay efficient far in
#' the tails. Infinite bounds give one-sided truncation, and both infinite
#' the normal distribution itself (the same stream as
#' \code{\link[stats]{rnorm}}).
#'
#' Invalid parameters (not finite \code{mean} or \code{sd}, \code{sd < 0},
#' missing bounds, \code{left > right}, or an interval that holds no finite
#' number) give \code{NaN} with a warning, as in \code{rnorm}. \code{sd = 0}
#' gives \code{mean} when it lies in the interval; \code{left == right}
#' gives that bound.
#'
#' @param n number of variates, or a vector whose length is taken.
#' @param mean,sd mean and standard deviation of the normal distribution.
#' @param left,right bounds of the interval; \code{-Inf} and \code{Inf}
#'   leave that side open.
#' @return A numeric vector of length \code{n}; the parameters are recycled.
#' @seealso \code{\link{rtexp}}, \code{\link{rrtgamma}}, \code{\link{retstable}}
#' @examples
#' rtnorm(5, left = 2)
#' rtnorm(5, mean = 0, sd = 1, left = -1, right = 1)
#' rtnorm(3, mean = c(0, 10, 20), left = 15)
#' @export
rtnorm <- function(n, mean = 0, sd = 1, left = -Inf, right = Inf) {
  n <- variate_count(n)
  check_numeric(left = left, right = right, mean = mean, sd = sd)
  .Call("rtnorm_call", n, mean, sd, left, right, PACKAGE = "Tarnwick")
}

#' Truncated exponential variates
#'
#' Draws from the exponential distribution with rate \code{rate} restricted
#' to [\code{left}, \code{right}]: \code{left} plus an exponential variate
#' when \code{right} is infinite (the same stream as
#' \code{left + rexp(n, rate)}), by inversion otherwise.
#'
#' Invalid parameters (\code{rate} not positive and finite, \code{left} not
#' finite, a missing \code{right} or \code{right < left}) give \code{NaN}
#' with a warning. \code{left == right} gives that bound. A rate so small
#' that a draw lies beyond the largest double (below about 5.6e-309, where
#' \code{1 / rate} overflows) gives \code{Inf} for that draw.
#'
#' @inheritParams rtnorm
#' @param rate the rate of the exponential distribution.
#' @param left,right bounds of the interval; \code{left} finite,
#'   \code{right = Inf} leaves it open.
#' @return A numeric vector of length \code{n}.
#' @examples
#' rtexp(5, rate = 2, left = 1)
#' rtexp(5, rate = 0.5, left = 0, right = 1)
#' @export
rtexp <- function(n, rate = 1, left = 0, right = Inf) {
  n <- variate_count(n)
  check_numeric(left = left, right = right, rate = rate)
  .Call("rtexp_call", n, rate, left, right, PACKAGE = "Tarnwick")
}

#' Right-truncated gamma variates
#'
#' Draws from the gamma distribution with shape \code{shape} and rate
#' \code{rate} restricted to (0, \code{right}]: by rejection when most of
#' the mass lies below \code{right}, otherwise exactly through a mixture of
#' beta distributions.
#'
#' Invalid parameters (any of them missing, not positive or not finite)
#' give \code{NaN} with a warning.
#'
#' @inheritParams rtnorm
#' @param shape,rate shape and rate of the gamma distribution.
#' @param right the upper bound, positive and finite.
#' @param scale the scale of the gamma distribution, \code{1 / rate}: give
#'   \code{rate} or \code{scale} (as in \code{\link[stats]{rgamma}}), not
#'   both.
#' @return A numeric vector of length \code{n}.
#' @examples
#' rrtgamma(5, shape = 2, rate = 1, right = 1)
#' rrtgamma(5, shape = 2, scale = 3, right = 1)
#' @export
rrtgamma <- function(n, shape, rate = 1, right, scale) {
  n <- variate_count(n)
  if (missing(shape)) fail("'shape' is missing")
  if (missing(right)) fail("'right' is missing")
  if (!missing(rate) && !missing(scale)) {
    fail("specify 'rate' or 'scale' but not both")
  }
  if (!missing(scale)) {
    check_numeric(scale = scale)
    rate <- 1 / as.double(scale)
  }
  check_numeric(shape = shape, rate = rate, right = right)
  .Call("rrtgamma_call", n, shape, rate, right, PACKAGE = "Tarnwick")
}

#' Exponentially tilted positive stable variates
#'
#' Draws \eqn{S} from the positive \eqn{\alpha}{alpha}-stable distribution
#' exponentially tilted by \code{h}, by the double-rejection method of
#' Devroye (2009): with \code{V0 = 1}, \eqn{E\exp(-sS) = \exp(-((h + s)^\alpha
#' - h^\alpha))}{E exp(-s S) = exp(-((h + s)^alpha - h^alpha))} for
#' \eqn{s \ge 0}{s >= 0}. \code{V0} scales the stable part (see Details);
#' \code{alpha = 1} gives \code{V0} itself.
#'
#' \code{V0} multiplies \eqn{\lambda = h^\alpha}{lambda = h^alpha} in the
#' sampler, so that the result has the Laplace transform
#' \eqn{\exp(-V_0((h + s)^\alpha - h^\alpha))}{exp(-V0((h + s)^alpha - h^alpha))}
#' of a sum of \code{V0} independent draws (for whole \code{V0}).
#'
#' Invalid parameters (\code{alpha} outside (0, 1], a negative or
#' non-finite \code{V0} or \code{h}) give \code{NaN} with a warning.
#'
#' @inheritParams rtnorm
#' @param alpha the index of the stable distribution, in (0, 1].
#' @param V0 the scale, at least 0.
#' @param h the tilt, at least 0; \code{h = 0} gives the stable
#'   distribution itself.
#' @references Devroye, L. (2009). Random variate generation for
#'   exponentially and polynomially tilted stable distributions. ACM
#'   Transactions on Modeling and Computer Simulation 19(4), article 18.
#' @return A numeric vector of length \code{n}.
#' @examples
#' retstable(5, alpha = 0.5, h = 1)
#' mean(retstable(1000, alpha = 0.5, h = 2))  # about 0.5 * 2^(-0.5)
#' @export
retstable <- function(n, alpha, V0 = 1, h = 1) {
  n <- variate_count(n)
  if (missing(alpha)) fail("'alpha' is missing")
  check_numeric(alpha = alpha, V0 = V0, h = h)
  .Call("retstable_call", n, alpha, V0, h, PACKAGE = "Tarnwick")
}

#' Polya-Gamma variates
#'
#' Draws from the Polya-Gamma distribution PG(\code{b}, \code{z}), the law
#' of \eqn{\frac{1}{2\pi^2}\sum_{k\ge1} g_k / ((k - 1/2)^2 + z^2/(4\pi^2))}{(1 / (2 pi^2)) sum_k g_k / ((k - 1/2)^2 + z^2 / (4 pi^2))}
#' with \eqn{g_k}{g_k} independent Gamma(\code{b}, 1) variables. Given
#' Polya-Gamma latent variables the logistic likelihood is Gaussian in the
#' linear predictor, which is how \code{\link{bridge_reg}} samples logistic
#' and negative binomial regressions.
#'
#' PG(1, \code{z}) is drawn exactly by Devroye's alternating-series method,
#' with a proposal that mixes an inverse Gaussian and an exponential piece.
#' A whole \code{b} up to 20 is the sum of \code{b} such draws, exact.
#' Beyond 20, and for the fractional part of any \code{b} below it, the
#' draw is the gamma series above truncated after \eqn{K}{K} terms, its
#' remaining terms replaced by one gamma variate with their mean and
#' variance. \eqn{K}{K} is the least for which the Wasserstein distance
#' between the law drawn and PG(\code{b}, \code{z}) is at most 0.001
#' standard deviations of PG(\code{b}, \code{z}), a bound that holds for
#' every \code{b}; it is about 44 at \code{z = 0} and grows like
#' \code{19 * abs(z)}. A draw therefore costs at most 20 exact draws and
#' \eqn{K}{K} gamma variates, however large \code{b} is; 20 is about where
#' the series becomes the cheaper of the two.
#'
#' The mean is \eqn{b\tanh(z/2)/(2z)}{b tanh(z/2) / (2z)} (\code{b / 4} at
#' \code{z = 0}); the distribution depends on \code{z} only through
#' \code{abs(z)}.
#'
#' Invalid parameters (\code{b} negative or not finite, \code{z} not
#' finite) give \code{NaN} with a warning. \code{b = 0} gives 0.
#'
#' @inheritParams rtnorm
#' @param b the shape, a finite number at least 0.
#' @param z the tilt, a finite number.
#' @references Polson, N. G., Scott, J. G. and Windle, J. (2013). Bayesian
#'   inference for logistic models using Polya-Gamma latent variables.
#'   Journal of the American Statistical Association 108, 1339-1349.
#'
#'   Devroye, L. (1986). Non-Uniform Random Variate Generation. Springer,
#'   New York (the series method, chapter IV.5).
#' @return A numeric vector of length \code{n}.
#' @examples
#' rpg(5, b = 1, z = 0)
#' mean(rpg(1000, b = 2, z = 3))  # about 2 * tanh(1.5) / 6
#' mean(rpg(1000, b = 2.5e6, z = 1))  # about 2.5e6 * tanh(0.5) / 2
#' @export
rpg <- function(n, b = 1, z = 0) {
  n <- variate_count(n)
  check_numeric(b = b, z = z)
  .Call("rpg_call", n, b, z, PACKAGE = "Tarnwick")
}
