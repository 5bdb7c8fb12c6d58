#' Fitted values and predictions of the robust and count families
#'
#' For a fit of \code{\link{bridge_reg}} with \code{family =}
#' \code{\link{student_t}()}, \code{\link{laplace}()},
#' \code{\link{negative_binomial}()} or \code{poisson()}: \code{predict}
#' gives the posterior mean of the linear predictor (\code{type = "link"})
#' or of the mean response (\code{type = "response"}: the linear predictor
#' itself for t and Laplace errors, its exponential for counts) at new data,
#' offset included, with an equal-tailed credible interval of either.
#' \code{fitted} gives the posterior mean responses on the data of the fit,
#' and \code{residuals} the responses less them, or with \code{type =
#' "pearson"} or \code{"deviance"} the residuals of those types that
#' \code{\link[stats]{glm}} gives, at the posterior means (Poisson counts;
#' the other families have no variance function of their own). On the data
#' of the fit, rows that \code{na.action = na.exclude} left out come back
#' as \code{NA}, as \code{glm}'s do. For replicated responses
#' and their log densities see \code{\link{posterior_predict}} and
#' \code{\link{log_lik}}.
#'
#' @param object a fit of one of these families from \code{\link{bridge_reg}}.
#' @param newdata a data frame (formula fits) or a matrix with the
#'   predictors' columns; the data of the fit when missing.
#' @param type \code{"link"} or \code{"response"}; for \code{residuals},
#'   \code{"response"} (the default), \code{"pearson"} or \code{"deviance"}.
#' @param interval \code{"none"} or \code{"credible"} (the interval that
#'   \code{\link[stats]{predict.lm}} calls \code{"confidence"}); for
#'   intervals of new observations see \code{\link{posterior_predict}}.
#' @param level the probability of the interval.
#' @param offset the offset of the rows of \code{newdata} for a matrix fit
#'   (the log exposure of a count fit), as in \code{\link{predict.bridge_reg}}.
#' @param se.fit \code{TRUE} also gives the posterior standard deviation of
#'   every prediction, as \code{\link[stats]{predict.lm}} gives its
#'   standard errors: a list of \code{fit}, \code{se.fit} and, for t and
#'   Laplace errors, \code{residual.scale} (\code{\link{sigma.bridge_reg}}).
#' @param ... not used.
#' @return A vector, or with \code{interval = "credible"} a matrix with the
#'   columns \code{fit}, \code{lwr} and \code{upr}.
#' @examples
#' set.seed(1)
#' x <- matrix(rnorm(200), 100, 2, dimnames = list(NULL, c("a", "b")))
#' counts <- rpois(100, exp(0.5 + x[, 1]))
#' fit <- bridge_reg(x, counts, family = poisson(), nsamp = 300, burn = 100, seed = 1)
#' predict(fit, x[1:3, ], type = "response", interval = "credible")
#' @export
predict.bridge_glm <- function(object, newdata = NULL, type = c("link", "response"),
                               interval = c("none", "credible"), level = 0.95, offset = NULL,
                               se.fit = FALSE, ...) {
  type <- check_choice(type, c("link", "response"), "type")
  interval <- check_interval(interval, c("none", "credible"))
  level <- check_level(level)
  reject_unknown(...)
  eta <- linear_predictor(object, newdata, draw_rows(object, NULL), offset)
  values <- if (type == "link") eta else inverse_link(object, eta)
  fit <- colMeans(values)
  # the fit's own rows padded with NA where na.exclude dropped them
  pad <- function(value) if (is.null(newdata)) stats::napredict(object$na.action, value) else value
  scale <- if (fit_family(object)$name %in% robust_families) stats::sigma(object)
  if (interval == "none") return(prediction_result(fit, values, se.fit, pad, scale))
  probs <- c((1 - level) / 2, (1 + level) / 2)
  limits <- t(apply(values, 2L, stats::quantile, probs = probs, names = FALSE))
  prediction_result(cbind(fit = fit, lwr = limits[, 1L], upr = limits[, 2L]), values, se.fit,
                    pad, scale)
}

#' @rdname predict.bridge_glm
#' @export
fitted.bridge_glm <- function(object, ...) {
  reject_unknown(...)
  stats::predict(object, type = "response")
}

#' @rdname predict.bridge_glm
#' @export
residuals.bridge_glm <- function(object, type = c("response", "pearson", "deviance"), ...) {
  reject_unknown(...)
  mu <- colMeans(inverse_link(object, linear_predictor(object, NULL, draw_rows(object, NULL), NULL)))
  stats::naresid(object$na.action, glm_residuals(object, object$y, mu, type))
}
