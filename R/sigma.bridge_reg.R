# The error scale of a fit, as stats::sigma() gives it for lm and rstanarm
# for its fits.

#' Residual standard deviation of a bridge regression
#'
#' The posterior median (or mean) of \eqn{\sigma}{sigma}, the standard
#' deviation of the errors, from the draws of \code{sig2} of all chains, as
#' \pkg{rstanarm}'s \code{sigma()} gives it; the held value when
#' \code{sig2} was held fixed. A family without an error scale (the
#' binomial) gives 1, as \pkg{rstanarm} does.
#'
#' @param object a fit from \code{\link{bridge_reg}}.
#' @param stat \code{"median"} or \code{"mean"}.
#' @param ... not used.
#' @return A number.
#' @examples
#' fit <- bridge_reg(y ~ bmi + bp + s5, data = diabetes, nsamp = 500, seed = 1)
#' sigma(fit)
#' sigma(fit, stat = "mean")
#' @importFrom stats sigma
#' @export
sigma.bridge_reg <- function(object, stat = c("median", "mean"), ...) {
  stat <- check_choice(stat, c("median", "mean"), "stat")
  if (!is.null(object$fixed$sig2)) return(sqrt(object$fixed$sig2))
  if (is.null(object$draws$sig2)) return(1)
  sd <- sqrt(as.vector(object$draws$sig2))
  if (stat == "median") stats::median(sd) else mean(sd)
}
