# Predictions, fitted values and residuals of posterior modes and paths.

# The posterior mode's linear predictor at the rows of x, with their offset.
mode_fit <- function(object, x, offset) {
  fit <- drop(x %*% mode_coefficients(object)) + offset
  if (object$intercept) fit <- fit + object$coefficients[[1L]]
  names(fit) <- rownames(x)
  fit
}

#' @export
# A logistic mode's predictions are on the link scale unless the response
# scale is asked for, as glm's.
predict.bridge_mode <- function(object, newdata, offset = NULL, type = c("link", "response"),
                                ...) {
  reject_intervals(...)
  type <- check_choice(type, c("link", "response"), "type")
  own <- missing(newdata) || is.null(newdata)
  x <- if (own) fit_rows(object, "fitted values without 'newdata'") else new_design(object, newdata)
  fit <- mode_fit(object, x, prediction_offset(object, newdata, offset, nrow(x)))
  if (type == "response") fit <- inverse_link(object, fit)
  if (own) stats::napredict(object$na.action, fit) else fit
}

#' @export
fitted.bridge_mode <- function(object, ...) stats::predict(object, type = "response")

# Response residuals: the observed proportion less the fitted probability
# for a logistic mode.
#' @export
residuals.bridge_mode <- function(object, ...) {
  x <- fit_rows(object, "residuals")
  fit <- inverse_link(object, mode_fit(object, x, prediction_offset(object, NULL, NULL, nrow(x))))
  y <- if (identical(object$family, "binomial")) object$y[, 1L] / rowSums(object$y) else object$y
  stats::naresid(object$na.action, y - fit)
}

#' @export
predict.bridge_path <- function(object, newdata, offset = NULL, type = c("link", "response"),
                                tau = NULL, s = NULL, ...) {
  reject_intervals(...)
  type <- check_choice(type, c("link", "response"), "type")
  own <- missing(newdata) || is.null(newdata)
  x <- if (own) fit_rows(object, "fitted values without 'newdata'") else new_design(object, newdata)
  fit <- x %*% object$beta + prediction_offset(object, newdata, offset, nrow(x))
  if (!is.null(object$intercept)) fit <- sweep(fit, 2L, object$intercept, "+")
  if (type == "response") fit <- inverse_link(object, fit)
  dimnames(fit) <- list(rownames(x), format(signif(object$tau, 4)))
  fit <- fit[, path_columns(object, tau, s), drop = FALSE]
  if (own) stats::napredict(object$na.action, fit) else fit
}

# Modes and paths are point estimates: an interval asked for is an error,
# not silently left out.
reject_intervals <- function(...) {
  args <- list(...)
  if ("interval" %in% names(args)) {
    fail("'interval': a posterior mode is a point estimate and has no intervals; bridge_reg() gives credible and prediction intervals")
  }
  reject_unknown(...)
}
