# The design matrix of a fit, as model.matrix() gives it for lm.

#' Design matrix of a bridge regression
#'
#' The predictors of the fit's rows as \code{\link[stats]{model.matrix}}
#' gives them for \code{lm}: a column \code{(Intercept)} of ones when the fit
#' has an intercept, then one column per coefficient (factors expanded, on
#' the original scale), one row per observation used.
#'
#' @param object a fit from \code{\link{bridge_reg}} made from rows (a fit
#'   from sufficient statistics keeps no rows).
#' @param ... not used.
#' @return A numeric matrix.
#' @examples
#' fit <- bridge_reg(y ~ bmi + bp, data = diabetes, nsamp = 200, seed = 1)
#' head(model.matrix(fit))
#' @importFrom stats model.matrix
#' @export
model.matrix.bridge_reg <- function(object, ...) {
  x <- fit_rows(object, "a model matrix")
  if (object$intercept) x <- cbind("(Intercept)" = 1, x)
  x
}
