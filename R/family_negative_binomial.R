# Count families for bridge_reg(): the negative binomial and the Poisson,
# their responses checked, and the model of their observations.

#' Count regression families: negative binomial and Poisson
#'
#' \code{negative_binomial(size)} is the family of counts with mean
#' \eqn{\mu_i = \exp(\eta_i)}{mu_i = exp(eta_i)} and variance
#' \eqn{\mu_i + \mu_i^2/r}{mu_i + mu_i^2 / r}, \eqn{\eta_i}{eta_i} the
#' linear predictor (with the intercept, and the offset for exposure:
#' \code{offset = log(exposure)} in \code{\link{bridge_reg}}). Its
#' likelihood is sampled by Polya-Gamma augmentation: given
#' \eqn{\omega_i \sim PG(y_i + r, \eta_i - \log r)}{omega_i ~ PG(y_i + r, eta_i - log r)}
#' (see \code{\link{rpg}}) it is Gaussian in the coefficients, which are
#' then drawn as in the logistic model. The size \eqn{r}{r} is held at the
#' value given, or, with \code{size = NULL}, sampled under a gamma prior
#' (shape and rate 0.01 by default) by a slice update of
#' \eqn{\log r}{log(r)} given the coefficients, with the latent variables
#' integrated out; its draws are in the fit's \code{draws$size}.
#'
#' The Poisson family is \code{stats::poisson()} (link \code{"log"}). No
#' Polya-Gamma augmentation of the Poisson likelihood exists; the chain
#' draws the intercept and coefficients instead by an exact
#' Metropolis-Hastings step whose proposal, from the current point, is the
#' Gaussian of one Fisher-scoring (iteratively reweighted least squares)
#' step there, with the prior precisions of the coefficients; the test
#' uses that Gaussian's density both ways, so that the chain's stationary
#' law is the Poisson posterior (Gamerman 1997). Each step costs two weighted Gram
#' matrices and two Cholesky factors of order \eqn{P + 1}{P + 1}, also when
#' \eqn{P > N}{P > N}.
#'
#' The responses must be whole numbers \eqn{\ge 0}{>= 0}. With an
#' intercept, all-zero counts leave its posterior improper (the likelihood
#' keeps rising as it goes to \code{-Inf}) and are an error.
#'
#' @param size the size (the reciprocal of the overdispersion), a number
#'   > 0 to hold it there, or \code{NULL} to sample it.
#' @param size_prior the gamma prior of \code{size} when it is sampled, as
#'   \code{c(shape, rate)}.
#' @return A family object (class \code{c("bridge_family", "family")}) for
#'   the \code{family} argument of \code{\link{bridge_reg}}.
#' @seealso \code{\link{student_t}} for robust regression.
#' @references Zhou, M., Li, L., Dunson, D. and Carin, L. (2012). Lognormal
#'   and gamma mixed negative binomial regression. Proceedings of the 29th
#'   International Conference on Machine Learning, 1343-1350.
#'
#'   Polson, N. G., Scott, J. G. and Windle, J. (2013). Bayesian inference
#'   for logistic models using Polya-Gamma latent variables. Journal of the
#'   American Statistical Association 108, 1339-1349.
#'
#'   Gamerman, D. (1997). Sampling from the posterior distribution in
#'   generalized linear mixed models. Statistics and Computing 7, 57-68.
#' @examples
#' negative_binomial(5)
#' negative_binomial()  # size sampled
#' @export
negative_binomial <- function(size = NULL, size_prior = c(0.01, 0.01)) {
  if (!is.null(size) && (!is_number(size) || !is.finite(size) || size <= 0)) {
    fail("'size' must be NULL (sampled) or a single finite number > 0")
  }
  bridge_family("negative_binomial", size = if (!is.null(size)) as.double(size),
                size_prior = check_gamma_prior(size_prior, "size_prior"))
}

# A count response: whole numbers >= 0, as doubles. Missing values stay
# missing, for the checks of the design.
count_response <- function(y, what, family) {
  if (is.data.frame(y) && ncol(y) == 1L) y <- y[[1L]]
  if (!is.numeric(y) || is.object(y) || !is.null(dim(y)) && length(dim(y)) > 1L) {
    fail("%s for family = %s must be a vector of counts (whole numbers >= 0)", what, family)
  }
  seen <- y[!is.na(y)]
  if (any(!is.finite(seen) | seen < 0 | seen != round(seen))) {
    fail("%s for family = %s must hold counts, whole numbers >= 0", what, family)
  }
  if (any(seen > max_elements)) {
    fail("%s: counts above 2^31 - 1 are not supported", what)
  }
  as.double(y)
}

# Counts that are all zero drive the intercept to -Inf under its flat
# prior.
check_count_intercept <- function(y, intercept) {
  if (intercept && all(y == 0)) {
    fail("every count is 0: under the flat prior of the intercept its posterior is then improper (the likelihood keeps rising as it goes to -Inf); fit without an intercept or add nonzero counts")
  }
}

# The negative binomial and Poisson models of the observations given the
# linear predictors eta (one row per draw, one column per observation),
# and for the negative binomial the draws of its size: replicated counts,
# and the log probability of observed ones.
count_observation <- function(family, size = NULL) {
  if (identical(family, "poisson")) {
    return(list(simulate = function(eta) stats::rpois(length(eta), exp(eta)),
                log_density = function(y, eta) {
                  stats::dpois(rep(y, each = nrow(eta)), exp(eta), log = TRUE)
                }))
  }
  list(simulate = function(eta) stats::rnbinom(length(eta), size = size, mu = exp(eta)),
       log_density = function(y, eta) {
         stats::dnbinom(rep(y, each = nrow(eta)), size = size, mu = exp(eta), log = TRUE)
       })
}

# The fit pipeline's family object (family.R), specialised to each call's family.
bridge_family_negative_binomial <- function() robust_count_family(negative_binomial())
