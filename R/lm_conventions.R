# The methods that users of lm() and glm() reach for: nobs, vcov, confint,
# and for modes and paths residuals and predictions.

#' Number of observations, posterior covariance and credible intervals
#'
#' \code{nobs} gives the number of observations that a fit used (after
#' missing values were dropped). \code{vcov} gives the posterior covariance
#' matrix of the intercept and the coefficients (original scale), from the
#' draws of all chains. \code{confint} gives equal-tailed credible
#' intervals, the quantiles of the draws, in the layout of
#' \code{\link[stats]{confint}}.
#'
#' @param object a fit from \code{\link{bridge_reg}} (for \code{nobs} also
#'   from \code{\link{bridge_mode}} or \code{\link{bridge_path}}).
#' @param parm names of the parameters (see
#'   \code{\link{as.array.bridge_reg}}); by default the intercept and the
#'   coefficients.
#' @param level the probability of the intervals.
#' @param ... not used.
#' @return \code{nobs}: a count. \code{vcov}: a square matrix. \code{confint}:
#'   a matrix with one row per parameter and columns for the lower and upper
#'   limits.
#' @examples
#' fit <- bridge_reg(y ~ bmi + bp + s5, data = diabetes, nsamp = 1000, seed = 1)
#' nobs(fit)
#' confint(fit)
#' confint(fit, c("bmi", "sig2"), level = 0.9)
#' sqrt(diag(vcov(fit)))
#' @name bridge_conventions
#' @importFrom stats nobs vcov confint
NULL

#' @rdname bridge_conventions
#' @export
nobs.bridge_reg <- function(object, ...) object$nobs

#' @rdname bridge_conventions
#' @export
nobs.bridge_mode <- function(object, ...) object$nobs

#' @rdname bridge_conventions
#' @export
nobs.bridge_path <- function(object, ...) object$nobs

#' @rdname bridge_conventions
#' @export
vcov.bridge_reg <- function(object, ...) {
  draws <- as.array(object)
  keep <- seq_len(object$intercept + length(object$coef_names))
  names <- parameter_names(object)[keep]
  stats::cov(matrix(draws[, , keep, drop = FALSE], ncol = length(keep),
                    dimnames = list(NULL, names)))
}

#' @rdname bridge_conventions
#' @export
confint.bridge_reg <- function(object, parm, level = 0.95, ...) {
  level <- check_level(level)
  draws <- as.array(object)
  available <- dimnames(draws)$variable
  if (missing(parm)) {
    parm <- parameter_names(object)[seq_len(object$intercept + length(object$coef_names))]
  } else if (!is.character(parm) || !all(parm %in% available)) {
    fail("'parm' must name parameters among: %s", paste(available, collapse = ", "))
  }
  probs <- c((1 - level) / 2, (1 + level) / 2)
  out <- t(vapply(parm, function(name) {
    stats::quantile(draws[, , name], probs, names = FALSE)
  }, c(0, 0)))
  dimnames(out) <- list(parm, paste(format(100 * probs, trim = TRUE, digits = 3), "%"))
  out
}

check_level <- function(level) {
  level <- check_real(level, "level")
  if (level <= 0 || level >= 1) fail("'level' must be in (0, 1), not %s", format(level))
  level
}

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
