# Student-t errors for bridge_reg(): the family, its arguments checked,
# and the model of the observations of t and Laplace errors.

#' Robust regression families: Student-t and Laplace errors
#'
#' Families for \code{\link{bridge_reg}} whose errors have heavier tails
#' than the normal. Both are scale mixtures of normals: each observation
#' carries a latent precision \eqn{\rho_i}{rho_i} with
#' \eqn{e_i \mid \rho_i \sim N(0, \sigma^2/\rho_i)}{e_i | rho_i ~ N(0, sigma^2 / rho_i)},
#' so that given the precisions the coefficients are drawn as in a weighted
#' linear model, and the precisions given the residuals are drawn exactly.
#'
#' For \code{student_t}, \eqn{\rho_i \sim \mathrm{Gamma}(\nu/2, \nu/2)}{rho_i ~ Gamma(df / 2, rate df / 2)}:
#' the errors are t with \code{df} degrees of freedom and scale
#' \eqn{\sigma}{sigma}. \code{df} is held at the value given, or, with
#' \code{df = NULL}, sampled under a gamma prior (shape 2, rate 0.1 by
#' default, as is common for this parameter) by a slice update of
#' \eqn{\log\nu}{log(df)} given the residuals, with the precisions
#' integrated out; the draws are in the fit's \code{draws$df}.
#'
#' For \code{laplace}, \eqn{1/\rho_i}{1 / rho_i} is exponential with mean
#' 2: the errors have the density
#' \eqn{\exp(-|e|/\sigma)/(2\sigma)}{exp(-|e| / sigma) / (2 sigma)}
#' (variance \eqn{2\sigma^2}{2 sigma^2}), and the fit is a Bayesian median
#' regression.
#'
#' In both, \code{sig2} of the fit is \eqn{\sigma^2}{sigma^2}, the square of
#' the error scale (not the error variance), with the inverse gamma prior
#' of \code{\link{bridge_prior}}.
#'
#' @param df the degrees of freedom, a number > 0 to hold them there, or
#'   \code{NULL} to sample them.
#' @param df_prior the gamma prior of \code{df} when it is sampled, as
#'   \code{c(shape, rate)}.
#' @return A family object (class \code{c("bridge_family", "family")}) for
#'   the \code{family} argument of \code{\link{bridge_reg}}.
#' @seealso \code{\link{negative_binomial}} for counts.
#' @references Geweke, J. (1993). Bayesian treatment of the independent
#'   Student-t linear model. Journal of Applied Econometrics 8, S19-S40.
#'
#'   Juarez, M. A. and Steel, M. F. J. (2010). Model-based clustering of
#'   non-Gaussian panel data based on skew-t distributions. Journal of
#'   Business and Economic Statistics 28, 52-66 (the gamma(2, 0.1) prior
#'   of the degrees of freedom).
#' @examples
#' student_t(4)
#' student_t()  # df sampled
#' laplace()
#' @export
student_t <- function(df = NULL, df_prior = c(2, 0.1)) {
  if (!is.null(df) && !is_number(df)) {
    fail("'df' must be NULL (sampled) or a single finite number > 0")
  }
  if (!is.null(df) && (!is.finite(df) || df <= 0)) {
    fail("'df' must be > 0 and finite, not %s", format(df))
  }
  bridge_family("student_t", df = if (!is.null(df)) as.double(df),
                df_prior = check_gamma_prior(df_prior, "df_prior"))
}

# The t and Laplace models of the observations given the linear predictors
# eta (one row per draw, one column per observation) and the draws of sig2
# (and df): replicated responses, and the log density of observed ones.
robust_observation <- function(family, sig2, df = NULL) {
  scale <- sqrt(sig2)
  if (identical(family, "laplace")) {
    return(list(simulate = function(eta) {
                  eta + scale * (stats::rexp(length(eta)) - stats::rexp(length(eta)))
                },
                log_density = function(y, eta) {
                  e <- abs(rep(y, each = nrow(eta)) - eta)
                  -e / scale - log(2 * scale)
                }))
  }
  list(simulate = function(eta) eta + scale * stats::rt(length(eta), df),
       log_density = function(y, eta) {
         stats::dt((rep(y, each = nrow(eta)) - eta) / scale, df, log = TRUE) - log(scale)
       })
}

# The fit pipeline's family object (family.R), specialised to each call's family.
bridge_family_student_t <- function() robust_count_family(student_t())
