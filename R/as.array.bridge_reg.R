# The draws of a fit as an array, a matrix, a data frame and coda chains.

#' Draws of a bridge regression as an array, a matrix or coda chains
#'
#' \code{as.array} gives the draws as an iterations x chains x parameters
#' array, the layout that \pkg{bayesplot} and \pkg{posterior} read;
#' \code{as.matrix} and \code{as.data.frame} give them as one row per draw
#' (the chains one after the other) and one column per parameter, as
#' \pkg{rstanarm} does; \code{as.mcmc.list} gives one
#' \code{\link[coda]{mcmc}} object per chain.
#' The parameters are the intercept (when fitted), the coefficients on the
#' original scale, and those of \code{sig2}, \code{tau} and \code{alpha}
#' that were sampled (and \code{df} or \code{size} of the families
#' \code{\link{student_t}} and \code{\link{negative_binomial}} where sampled). The latent variables are in \code{x$draws}. A
#' predictor named like another one or like a parameter gets a suffix, as
#' \code{\link{make.unique}} gives it (\code{sig2.1}).
#'
#' @param x a fit from \code{\link{bridge_reg}}.
#' @param row.names,optional not used; there for the generic.
#' @param ... not used.
#' @return A numeric array with dimnames \code{iteration}, \code{chain} and
#'   \code{variable}; a matrix or a data frame of draws x parameters; or a
#'   \code{\link[coda]{mcmc.list}}.
#' @examples
#' fit <- bridge_reg(y ~ bmi + bp + s5, data = diabetes, chains = 2, seed = 1)
#' dim(as.array(fit))
#' colMeans(as.matrix(fit))
#' head(as.data.frame(fit))
#' coda::effectiveSize(as.mcmc.list(fit))
#' @export
as.array.bridge_reg <- function(x, ...) {
  d <- x$draws
  names <- parameter_names(x)
  scalars <- sampled_scalars(x)
  P <- length(x$coef_names)
  # Filled in place: the coefficients' draws are laid out as the array's
  # slices, so they go in with one assignment and no copy per predictor.
  out <- array(NA_real_, c(x$nsamp, x$chains, length(names)))
  first <- as.integer(x$intercept)
  if (x$intercept) out[, , 1L] <- d$intercept
  if (P > 0L) out[, , first + seq_len(P)] <- d$beta
  for (k in seq_along(scalars)) out[, , first + P + k] <- d[[scalars[k]]]
  dimnames(out) <- list(iteration = NULL, chain = seq_len(x$chains),
                        variable = names)
  out
}

#' @rdname as.array.bridge_reg
#' @export
as.matrix.bridge_reg <- function(x, ...) {
  reject_unknown(...)
  pool_chains(as.array(x))
}

# The draws of as.array() with the chains one after another: draws x
# parameters.
pool_chains <- function(draws) {
  matrix(draws, ncol = dim(draws)[3L], dimnames = list(NULL, dimnames(draws)$variable))
}

#' @rdname as.array.bridge_reg
#' @export
as.data.frame.bridge_reg <- function(x, row.names = NULL, optional = FALSE, ...) {
  reject_unknown(...)
  # the names stay as the parameters' ("(Intercept)"), as in as.matrix()
  as.data.frame(as.matrix(x), row.names = row.names, optional = optional)
}

#' @rdname as.array.bridge_reg
#' @importFrom coda as.mcmc.list
#' @method as.mcmc.list bridge_reg
#' @export
as.mcmc.list.bridge_reg <- function(x, ...) {
  draws <- as.array(x)
  coda::mcmc.list(lapply(seq_len(x$chains), function(k) {
    chain <- matrix(draws[, k, ], nrow = x$nsamp,
                    dimnames = list(NULL, dimnames(draws)$variable))
    coda::mcmc(chain, start = x$burn + 1)
  }))
}

#' @importFrom coda as.mcmc.list
#' @export
coda::as.mcmc.list

