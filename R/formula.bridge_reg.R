# The model formula of a fit, as formula() gives it for lm.

#' Model formula of a bridge regression
#'
#' The formula of a fit made through the formula interface, as
#' \code{\link[stats]{formula}} gives it for \code{lm}: the formula alone,
#' with \code{.} expanded, without the attributes of its terms (which
#' \code{\link[stats]{terms}} gives). A fit from a matrix has no formula,
#' which is an error.
#'
#' @param x a fit from \code{\link{bridge_reg}}, \code{\link{bridge_mode}},
#'   \code{\link{bridge_path}} or \code{\link{cv_bridge_path}}.
#' @param ... not used.
#' @return A formula.
#' @examples
#' fit <- bridge_reg(y ~ ., data = diabetes, nsamp = 200, chains = 2, seed = 1)
#' formula(fit)
#' @export
formula.bridge_reg <- function(x, ...) {
  reject_unknown(...)
  if (is.null(x$terms)) {
    fail("the fit was made from a matrix and has no formula; fit it with a formula and 'data' to have one")
  }
  stats::formula(x$terms)
}

#' @rdname formula.bridge_reg
#' @export
formula.bridge_mode <- formula.bridge_reg

#' @rdname formula.bridge_reg
#' @export
formula.bridge_path <- formula.bridge_reg

#' @rdname formula.bridge_reg
#' @export
formula.cv_bridge_path <- function(x, ...) {
  reject_unknown(...)
  stats::formula(x$path)
}
