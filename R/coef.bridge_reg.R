# Coefficients, fitted values and residuals of a fit.

#' Coefficients, fitted values and predictions of a bridge regression
#'
#' \code{coef} gives the posterior means (or, with \code{stat = "median"},
#' the medians, as \pkg{rstanarm} reports) of the intercept and the
#' coefficients on the original scale; \code{fitted} and \code{residuals}
#' the posterior mean of the linear predictor on the data of the fit and the
#' differences from the response. \code{predict} gives the posterior mean of
#' the linear predictor at new data (the offset included, if the fit has
#' one), with a credible interval for it or a
#' prediction interval for a new observation (which adds the error
#' \eqn{N(0, \sigma^2)}{N(0, sigma^2)} of every draw; its limits are the
#' exact quantiles of that mixture of normals, found without random draws).
#'
#' @param object a fit from \code{\link{bridge_reg}}.
#' @param stat \code{"mean"} or \code{"median"}: the posterior summary that
#'   \code{coef} gives.
#' @param type \code{"link"} or \code{"response"}: the scale of the
#'   prediction; the two are the same for the linear model, and a logistic
#'   fit gives probabilities on the response scale
#'   (\code{\link{predict.bridge_logit}}). For \code{residuals},
#'   \code{"response"} (the default, as in \pkg{rstanarm}),
#'   \code{"pearson"} or \code{"deviance"}, as \code{\link[stats]{glm}}
#'   defines them; for the linear model the three are the same.
#' @param newdata a data frame (formula fits) or a matrix with the
#'   predictors' columns; the data of the fit when missing.
#' @param interval \code{"none"}, \code{"credible"} (the interval of the
#'   mean, which \code{\link[stats]{predict.lm}} calls \code{"confidence"})
#'   or \code{"prediction"}.
#' @param level the probability of the interval.
#' @param offset for a fit with an offset from the matrix interface, the
#'   offset of the rows of \code{newdata}; a formula fit computes it from
#'   \code{newdata}, as \code{\link[stats]{predict.lm}} does.
#' @param se.fit \code{TRUE} also gives the posterior standard deviation of
#'   every prediction, as \code{\link[stats]{predict.lm}} gives its
#'   standard errors: a list of \code{fit}, \code{se.fit} and
#'   \code{residual.scale} (\code{\link{sigma.bridge_reg}}).
#' @param ... not used (anything given is an error).
#' @return \code{coef}: a named vector. \code{fitted}, \code{residuals} and
#'   \code{predict} with \code{interval = "none"}: a vector; otherwise a
#'   matrix with the columns \code{fit}, \code{lwr} and \code{upr}; with
#'   \code{se.fit}, a list of that, \code{se.fit} and
#'   \code{residual.scale}.
#' @examples
#' fit <- bridge_reg(y ~ bmi + bp + s5, data = diabetes, nsamp = 200,
#'                   burn = 50, seed = 1)
#' coef(fit)
#' coef(fit, stat = "median")
#' new <- data.frame(bmi = c(22, 30), bp = c(80, 100), s5 = c(4.2, 5.0))
#' predict(fit, new, interval = "credible")
#' predict(fit, new, interval = "prediction")
#' @export
coef.bridge_reg <- function(object, stat = c("mean", "median"), ...) {
  stat <- check_choice(stat, c("mean", "median"), "stat")
  summarise <- if (stat == "mean") mean else stats::median
  beta <- apply(object$draws$beta, 3L, summarise)
  # a predictor named "(Intercept)" gets a suffix, as in as.array()
  names(beta) <- if (object$intercept) {
    make.unique(c("(Intercept)", object$coef_names))[-1L]
  } else object$coef_names
  if (object$intercept) beta <- c("(Intercept)" = summarise(object$draws$intercept), beta)
  beta
}

#' @rdname coef.bridge_reg
#' @export
fitted.bridge_reg <- function(object, ...) {
  stats::predict(object)
}

#' @rdname coef.bridge_reg
#' @export
residuals.bridge_reg <- function(object, type = c("response", "pearson", "deviance"), ...) {
  reject_unknown(...)
  x <- fit_rows(object, "residuals")
  eta <- colMeans(linear_predictor_draws(object, x)) +
    prediction_offset(object, NULL, NULL, nrow(x))
  stats::naresid(object$na.action, glm_residuals(object, object$y, eta, type))
}

