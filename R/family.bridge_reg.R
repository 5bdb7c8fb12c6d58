# The family of a fit, as stats::family() gives it for glm.

#' Family of a bridge regression
#'
#' The \code{\link[stats]{family}} object of the observation model that the
#' fit used, as \code{family()} of a \code{glm}: \code{gaussian()} for the
#' linear model, \code{binomial()} for logistic regression.
#'
#' @param object a fit from \code{\link{bridge_reg}}.
#' @param ... not used.
#' @return A \code{"family"} object.
#' @examples
#' fit <- bridge_reg(y ~ bmi + bp, data = diabetes, nsamp = 200, seed = 1)
#' family(fit)$family
#' @importFrom stats family
#' @export
family.bridge_reg <- function(object, ...) {
  if (inherits(object$family, "family")) return(object$family)
  fit_family(object)$glm_family()
}
