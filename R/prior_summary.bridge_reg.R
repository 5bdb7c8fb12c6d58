# The priors a fit used, with the rescaling that standardised predictors
# imply, as rstanarm's prior_summary() shows them.

#' Priors of a bridge regression
#'
#' The priors that the fit used, and what they mean on the original scale
#' of the predictors. The bridge prior
#' \eqn{p(\beta_j) \propto \exp(-|\beta_j / \tau|^\alpha)}{p(b_j) ~ exp(-|b_j / tau|^alpha)}
#' applies to the coefficients of the predictors as the sampler sees them:
#' with \code{standardize = TRUE} (the default) each predictor is scaled to
#' unit standard deviation first, so on the original scale the prior of
#' coefficient \eqn{j} is a bridge prior with scale \eqn{\tau / s_j}{tau / s_j},
#' \eqn{s_j} that predictor's standard deviation; the table
#' \code{adjusted} gives the factor \eqn{1 / s_j}{1 / s_j} of every
#' coefficient. The intercept has a flat prior.
#'
#' @param object a fit from \code{\link{bridge_reg}}.
#' @param x a prior summary.
#' @param digits significant digits to print.
#' @param ... not used.
#' @return An object of class \code{"prior_summary.bridge_reg"}: a list with
#'   the elements \code{coefficients} (a description), \code{tau},
#'   \code{alpha}, \code{sig2} (each a description, or the held value),
#'   \code{intercept}, \code{standardize} and \code{adjusted} (a data frame
#'   of the factor that multiplies tau for each coefficient on the original
#'   scale).
#' @examples
#' fit <- bridge_reg(y ~ bmi + bp + s5, data = diabetes, nsamp = 200, seed = 1)
#' prior_summary(fit)
#' @importFrom rstantools prior_summary
#' @method prior_summary bridge_reg
#' @export
prior_summary.bridge_reg <- function(object, ...) {
  prior <- object$prior
  fixed <- object$fixed
  held <- function(name, sampled) {
    if (!is.null(fixed[[name]])) sprintf("held at %g", fixed[[name]]) else sampled
  }
  has_sig2 <- "sig2" %in% names(fixed)
  out <- list(
    coefficients = "p(b_j) proportional to exp(-|b_j / tau|^alpha), independently",
    tau = held("tau", sprintf("tau^(-alpha) ~ gamma(shape %g, rate %g)",
                              prior$nu_shape, prior$nu_rate)),
    alpha = held("alpha", sprintf("alpha ~ beta(%g, %g)", prior$alpha_a, prior$alpha_b)),
    sig2 = if (has_sig2) {
      held("sig2", if (prior$sig2_shape == 0 && prior$sig2_scale == 0) {
        "p(sigma^2) proportional to 1/sigma^2"
      } else {
        sprintf("sigma^2 ~ inverse gamma(shape %g, scale %g)", prior$sig2_shape,
                prior$sig2_scale)
      })
    },
    intercept = if (object$intercept) "flat",
    standardize = isTRUE(object$standardize))
  if (out$standardize && length(object$coef_names)) {
    out$adjusted <- data.frame(predictor_sd = object$x_scale,
                               tau_factor = 1 / object$x_scale,
                               row.names = object$coef_names)
  }
  structure(out[!vapply(out, is.null, TRUE)], class = "prior_summary.bridge_reg")
}

#' @rdname prior_summary.bridge_reg
#' @export
print.prior_summary.bridge_reg <- function(x, digits = 3, ...) {
  cat("Priors of the fit\n")
  if (!is.null(x$intercept)) cat("Intercept: ", x$intercept, "\n", sep = "")
  cat("Coefficients: ", x$coefficients, "\n", sep = "")
  cat("  tau: ", x$tau, "\n", sep = "")
  cat("  alpha: ", x$alpha, "\n", sep = "")
  if (!is.null(x$sig2)) cat("Error variance: ", x$sig2, "\n", sep = "")
  if (!is.null(x$adjusted)) {
    cat("\nThe predictors were scaled to unit standard deviation before sampling, so tau\n",
        "refers to them; on the original scale coefficient j has the scale\n",
        "tau x tau_factor (1 / the sd of predictor j):\n", sep = "")
    print(signif(x$adjusted, digits))
  }
  invisible(x)
}

#' @importFrom rstantools prior_summary
#' @export
rstantools::prior_summary
