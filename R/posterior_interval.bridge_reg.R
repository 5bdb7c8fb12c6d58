# Central posterior intervals in the layout of rstanarm's
# posterior_interval().

#' Posterior intervals of a bridge regression
#'
#' Central credible intervals from the quantiles of the draws of all chains,
#' one row per parameter, in the layout of \pkg{rstanarm}'s
#' \code{posterior_interval()} (columns named by their probabilities, as
#' \code{"5\%"} and \code{"95\%"}). \code{\link{confint.bridge_reg}} gives
#' the same intervals in the layout of \code{confint()}.
#'
#' @param object a fit from \code{\link{bridge_reg}}.
#' @param prob the probability of each interval.
#' @param type \code{"central"}, the only kind offered.
#' @param pars names of parameters (see \code{\link{as.array.bridge_reg}}),
#'   or their positions; by default every parameter: the intercept, the
#'   coefficients and the sampled scalars.
#' @param ... not used.
#' @return A matrix with one row per parameter and two columns.
#' @examples
#' fit <- bridge_reg(y ~ bmi + bp + s5, data = diabetes, nsamp = 500, seed = 1)
#' posterior_interval(fit)
#' posterior_interval(fit, prob = 0.5, pars = c("bmi", "sig2"))
#' @importFrom rstantools posterior_interval
#' @method posterior_interval bridge_reg
#' @export
posterior_interval.bridge_reg <- function(object, prob = 0.9, type = "central",
                                          pars = NULL, ...) {
  prob <- check_real(prob, "prob")
  if (prob <= 0 || prob >= 1) fail("'prob' must be in (0, 1), not %s", format(prob))
  check_choice(type, "central", "type")
  reject_unknown(...)
  if (is.null(pars)) pars <- dimnames(as.array(object))$variable
  probs <- c((1 - prob) / 2, (1 + prob) / 2)
  out <- draw_quantiles(object, pars, probs, "pars")
  colnames(out) <- paste0(format(100 * probs, trim = TRUE, digits = 3), "%")
  out
}

#' @importFrom rstantools posterior_interval
#' @export
rstantools::posterior_interval
