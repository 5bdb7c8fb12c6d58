# Predictions, fitted values and residuals of posterior modes and paths.

# The posterior mode's linear predictor at the rows of x, with their offset.
mode_fit <- function(object, x, offset) {
  fit <- drop(x %*% mode_coefficients(object)) + offset
  if (object$intercept) fit <- fit + object$coefficients[[1L]]
  names(fit) <- rownames(x)
  fit
}

#' @export
predict.bridge_mode <- function(object, newdata, offset = NULL, ...) {
  reject_intervals(...)
  own <- missing(newdata) || is.null(newdata)
  x <- if (own) fit_rows(object, "fitted values without 'newdata'") else new_design(object, newdata)
  fit <- mode_fit(object, x, prediction_offset(object, newdata, offset, nrow(x)))
  if (own) stats::napredict(object$na.action, fit) else fit
}

#' @export
fitted.bridge_mode <- function(object, ...) stats::predict(object)

#' @export
residuals.bridge_mode <- function(object, ...) {
  x <- fit_rows(object, "residuals")
  fit <- mode_fit(object, x, prediction_offset(object, NULL, NULL, nrow(x)))
  stats::naresid(object$na.action, object$y - fit)
}

#' @export
predict.bridge_path <- function(object, newdata, offset = NULL, ...) {
  reject_intervals(...)
  own <- missing(newdata) || is.null(newdata)
  x <- if (own) fit_rows(object, "fitted values without 'newdata'") else new_design(object, newdata)
  fit <- x %*% object$beta + prediction_offset(object, newdata, offset, nrow(x))
  if (!is.null(object$intercept)) fit <- sweep(fit, 2L, object$intercept, "+")
  dimnames(fit) <- list(rownames(x), format(signif(object$tau, 4)))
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
