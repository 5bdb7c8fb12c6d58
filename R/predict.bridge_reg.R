# Predictions of a fit at new data, with credible or prediction intervals.

# One row per draw (all chains), one column per row of x: the linear
# predictor of every draw.
linear_predictor_draws <- function(object, x) {
  beta <- matrix(object$draws$beta, ncol = length(object$coef_names))
  eta <- beta %*% t(x)
  if (object$intercept) eta <- eta + as.vector(object$draws$intercept)
  eta
}

# The p-quantile of the mixture of N(mean_s, sd_s^2) with equal weights.
mixture_quantile <- function(p, mean, sd) {
  if (anyNA(mean)) return(NA_real_)  # a prediction for missing predictors
  spread <- max(sd)
  f <- function(q) mean(stats::pnorm(q, mean, sd)) - p
  stats::uniroot(f, c(min(mean) - 10 * spread, max(mean) + 10 * spread),
                 tol = 1e-10 * (spread + max(abs(mean))))$root
}

#' @rdname coef.bridge_reg
#' @export
predict.bridge_reg <- function(object, newdata,
                               interval = c("none", "credible", "prediction"),
                               level = 0.95, offset = NULL, type = c("link", "response"),
                               se.fit = FALSE, ...) {
  # the identity link: both scales are the response's
  check_choice(type, c("link", "response"), "type")
  interval <- check_interval(interval, c("none", "credible", "prediction"))
  level <- check_level(level)
  reject_unknown(...)
  own <- missing(newdata) || is.null(newdata)
  x <- if (own) fit_rows(object, "fitted values without 'newdata'") else new_design(object, newdata)
  eta <- linear_predictor_draws(object, x)
  eta <- sweep(eta, 2L, prediction_offset(object, newdata, offset, nrow(x)), "+")
  fit <- colMeans(eta)
  names(fit) <- rownames(x)
  # the fit's own rows padded with NA where na.exclude dropped them
  pad <- function(value) if (own) stats::napredict(object$na.action, value) else value
  scale <- stats::sigma(object)
  if (interval == "none") return(prediction_result(fit, eta, se.fit, pad, scale))
  probs <- c((1 - level) / 2, (1 + level) / 2)
  if (interval == "credible") {
    limits <- t(apply(eta, 2L, stats::quantile, probs = probs, names = FALSE))
  } else {
    sd <- sqrt(as.vector(object$draws$sig2))
    limits <- t(vapply(seq_len(ncol(eta)), function(i) {
      c(mixture_quantile(probs[1L], eta[, i], sd), mixture_quantile(probs[2L], eta[, i], sd))
    }, c(0, 0)))
  }
  out <- cbind(fit = fit, lwr = limits[, 1L], upr = limits[, 2L])
  rownames(out) <- rownames(x)
  prediction_result(out, eta, se.fit, pad, scale)
}
