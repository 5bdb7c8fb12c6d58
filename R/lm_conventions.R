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
#'   from \code{\link{bridge_mode}}, \code{\link{bridge_path}} or
#'   \code{\link{cv_bridge_path}}).
#' @param parm names of the parameters (see
#'   \code{\link{as.array.bridge_reg}}), or their positions among them (as
#'   \code{\link[stats]{confint}} takes for \code{lm}: the intercept first,
#'   then the coefficients, then the sampled scalars); by default the
#'   intercept and the coefficients.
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
#' confint(fit, 2:3)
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
nobs.cv_bridge_path <- function(object, ...) object$path$nobs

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
  if (missing(parm)) parm <- NULL
  probs <- c((1 - level) / 2, (1 + level) / 2)
  out <- draw_quantiles(object, parm, probs, "parm")
  colnames(out) <- paste(format(100 * probs, trim = TRUE, digits = 3), "%")
  out
}

# Quantiles of the draws of the parameters named by 'parm' (names, or
# positions among all parameters; by default the intercept and the
# coefficients), one row per parameter, one column per probability.
draw_quantiles <- function(object, parm, probs, arg) {
  draws <- as.array(object)
  available <- dimnames(draws)$variable
  if (is.null(parm)) {
    parm <- parameter_names(object)[seq_len(object$intercept + length(object$coef_names))]
  } else if (is.numeric(parm) && !anyNA(parm) && all(parm == round(parm)) &&
             all(parm >= 1 & parm <= length(available))) {
    parm <- available[parm]
  } else if (!is.character(parm) || !all(parm %in% available)) {
    fail("'%s' must name parameters among: %s, or give their positions (1 to %d)", arg,
         paste(available, collapse = ", "), length(available))
  }
  out <- t(vapply(parm, function(name) {
    stats::quantile(draws[, , name], probs, names = FALSE)
  }, probs))
  dimnames(out) <- list(parm, NULL)
  out
}

check_level <- function(level) {
  level <- check_real(level, "level")
  if (level <= 0 || level >= 1) fail("'level' must be in (0, 1), not %s", format(level))
  level
}

# The interval of predict(). "confidence", as predict.lm() names the
# interval of the mean, is refused with the name of its counterpart here (a
# posterior interval is not a confidence interval), and "prediction" of a
# family without the exact interval with where its intervals are.
check_interval <- function(interval, choices) {
  hint <- if (identical(interval, "confidence")) {
    "the interval of the mean is interval = \"credible\""
  } else if (identical(interval, "prediction") && !"prediction" %in% choices) {
    "predictive_interval() gives the intervals of new observations of this family"
  }
  if (!is.null(hint)) {
    fail("'interval' must be one of %s, not \"%s\": %s",
         paste0('"', choices, '"', collapse = ", "), interval, hint)
  }
  check_choice(interval, choices, "interval")
}

# What predict() returns: the predictions 'out' (a vector, or a matrix with
# the interval's limits), padded by 'pad'; with se.fit, as predict.lm()
# gives it, a list of them and the posterior standard deviation of each
# ('values': the draws of the predictions, one column each), and the
# residual scale when the family has one.
prediction_result <- function(out, values, se_fit, pad, residual_scale = NULL) {
  if (!check_flag(se_fit, "se.fit")) return(pad(out))
  se <- apply(values, 2L, stats::sd)
  names(se) <- if (is.matrix(out)) rownames(out) else names(out)
  c(list(fit = pad(out), se.fit = pad(se)),
    if (!is.null(residual_scale)) list(residual.scale = residual_scale))
}

# Residuals of the types of residuals.glm(), at the posterior mean mu of
# each observation: "response" y - mu, "pearson" that over the root of the
# family's variance function, "deviance" the signed root of the unit
# deviance. For binomial, y is the proportion of successes and wt the trials.
glm_residuals <- function(object, y, mu, type, wt = 1) {
  type <- check_choice(type, c("response", "pearson", "deviance"), "type")
  if (type == "response") return(y - mu)
  # the families of stats, whose variance and deviance glm() reads; the
  # others have parameters of their own and no such functions
  name <- stats::family(object)$family
  if (!name %in% c("gaussian", "binomial", "poisson")) {
    fail("residuals of type \"%s\" are those of glm()'s families; for the %s family type = \"response\" gives the responses less the fitted means",
         type, name)
  }
  family <- get(name, envir = asNamespace("stats"), mode = "function")()
  if (type == "pearson") return((y - mu) * sqrt(wt / family$variance(mu)))
  sign(y - mu) * sqrt(pmax(family$dev.resids(y, mu, wt), 0))
}
