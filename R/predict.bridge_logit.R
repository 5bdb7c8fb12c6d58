#' Fitted probabilities and predictions of a bridge logistic regression
#'
#' For a fit of \code{\link{bridge_reg}} with \code{family = binomial()}:
#' \code{predict} gives the posterior mean of the linear predictor
#' (\code{type = "link"}) or of the success probability
#' (\code{type = "response"}) at new data, with an equal-tailed credible
#' interval of either. \code{fitted} gives the posterior mean probabilities
#' on the data of the fit, and \code{residuals} the observed proportions of
#' successes less them, or with \code{type = "pearson"} or
#' \code{"deviance"} the residuals of those types that
#' \code{\link[stats]{glm}} gives, at the posterior mean probabilities. On
#' the data of the fit, rows that \code{na.action = na.exclude} left out
#' come back as \code{NA}, as \code{\link[stats]{glm}}'s do.
#'
#' @param object a binomial fit from \code{\link{bridge_reg}}.
#' @param newdata a data frame (formula fits) or a matrix with the
#'   predictors' columns; the data of the fit when missing.
#' @param type \code{"link"} (log-odds) or \code{"response"}
#'   (probabilities); for \code{residuals}, \code{"response"} (the
#'   default), \code{"pearson"} or \code{"deviance"}.
#' @param interval \code{"none"} or \code{"credible"} (the interval that
#'   \code{\link[stats]{predict.lm}} calls \code{"confidence"}).
#' @param level the probability of the interval.
#' @param se.fit \code{TRUE} also gives the posterior standard deviation of
#'   every prediction, as \code{\link[stats]{predict.lm}} gives its
#'   standard errors: a list of \code{fit} and \code{se.fit}.
#' @param ... not used.
#' @return A vector, or with \code{interval = "credible"} a matrix with the
#'   columns \code{fit}, \code{lwr} and \code{upr}.
#' @examples
#' if (requireNamespace("MASS", quietly = TRUE)) {
#'   fit <- bridge_reg(type ~ ., data = MASS::Pima.tr, family = binomial(), seed = 1)
#'   predict(fit, MASS::Pima.te[1:3, ], type = "response", interval = "credible")
#' }
#' @export
predict.bridge_logit <- function(object, newdata, type = c("link", "response"),
                                 interval = c("none", "credible"), level = 0.95,
                                 se.fit = FALSE, ...) {
  reject_unknown(...)
  type <- check_choice(type, c("link", "response"), "type")
  interval <- check_interval(interval, c("none", "credible"))
  level <- check_level(level)
  own <- missing(newdata) || is.null(newdata)
  x <- if (own) object$x else new_design(object, newdata)
  eta <- linear_predictor_draws(object, x)
  scale <- if (type == "link") identity else stats::plogis
  values <- scale(eta)
  fit <- colMeans(values)
  names(fit) <- rownames(x)
  # the fit's own rows padded with NA where na.exclude dropped them
  pad <- function(value) if (own) stats::napredict(object$na.action, value) else value
  if (interval == "none") return(prediction_result(fit, values, se.fit, pad))
  probs <- c((1 - level) / 2, (1 + level) / 2)
  # Quantiles commute with the increasing map to probabilities.
  limits <- scale(t(apply(eta, 2L, stats::quantile, probs = probs, names = FALSE, na.rm = TRUE)))
  limits[is.na(fit), ] <- NA
  out <- cbind(fit = fit, lwr = limits[, 1L], upr = limits[, 2L])
  rownames(out) <- rownames(x)
  prediction_result(out, values, se.fit, pad)
}

#' @rdname predict.bridge_logit
#' @export
fitted.bridge_logit <- function(object, ...) {
  stats::predict(object, type = "response")
}

#' @rdname predict.bridge_logit
#' @export
residuals.bridge_logit <- function(object, type = c("response", "pearson", "deviance"), ...) {
  reject_unknown(...)
  fitted <- colMeans(stats::plogis(linear_predictor_draws(object, object$x)))
  stats::naresid(object$na.action, glm_residuals(object, object$y / object$trials, fitted,
                                                 type, object$trials))
}
