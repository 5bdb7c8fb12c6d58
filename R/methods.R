# Methods of fitted bridge regressions: the draws as arrays and coda
# objects, summaries, coefficients, fitted values and predictions.

# Names of the scalar parameters that were sampled, in a fixed order.
sampled_scalars <- function(object) {
  names <- intersect(c("sig2", "tau", "alpha"), names(object$draws))
  names[vapply(names, function(name) is.null(object$fixed[[name]]), TRUE)]
}

# The names of the parameters of as.array(): the intercept, the
# coefficients and the sampled scalars, unique even when predictors are
# named like a parameter or like one another. The parameters keep their own
# names; a predictor's name that clashes gets a suffix (make.unique). The
# draws themselves are found by position, never by these names.
parameter_names <- function(x) {
  reserved <- c(if (x$intercept) "(Intercept)", sampled_scalars(x))
  coefs <- make.unique(c(reserved, x$coef_names))[length(reserved) + seq_along(x$coef_names)]
  c(if (x$intercept) "(Intercept)", coefs, sampled_scalars(x))
}

coefficient_names <- function(x) {
  parameter_names(x)[x$intercept + seq_along(x$coef_names)]
}

#' Draws of a bridge regression as an array or as coda chains
#'
#' \code{as.array} gives the draws as an iterations x chains x parameters
#' array, the layout that \pkg{bayesplot} and \pkg{posterior} read;
#' \code{as.mcmc.list} gives one \code{\link[coda]{mcmc}} object per chain.
#' The parameters are the intercept (when fitted), the coefficients on the
#' original scale, and those of \code{sig2}, \code{tau} and \code{alpha}
#' that were sampled. The latent variables are in \code{x$draws}. A
#' predictor named like another one or like a parameter gets a suffix, as
#' \code{\link{make.unique}} gives it (\code{sig2.1}).
#'
#' @param x a fit from \code{\link{bridge_reg}}.
#' @param ... not used.
#' @return A numeric array with dimnames \code{iteration}, \code{chain} and
#'   \code{variable}; or a \code{\link[coda]{mcmc.list}}.
#' @examples
#' fit <- bridge_reg(y ~ bmi + bp + s5, data = diabetes, nsamp = 100,
#'                   burn = 20, chains = 2, seed = 1)
#' dim(as.array(fit))
#' coda::effectiveSize(as.mcmc.list(fit))
#' @export
as.array.bridge_reg <- function(x, ...) {
  d <- x$draws
  names <- parameter_names(x)
  scalars <- sampled_scalars(x)
  P <- length(x$coef_names)
  # Filled in place: the coefficients' draws are laid out as the array's
  # slices, so they go in with one assignment and no copy per predictor.
  out <- array(NA_real_, c(x$nsamp, x$chains, length(names)))
  first <- as.integer(x$intercept)
  if (x$intercept) out[, , 1L] <- d$intercept
  if (P > 0L) out[, , first + seq_len(P)] <- d$beta
  for (k in seq_along(scalars)) out[, , first + P + k] <- d[[scalars[k]]]
  dimnames(out) <- list(iteration = NULL, chain = seq_len(x$chains),
                        variable = names)
  out
}

#' @rdname as.array.bridge_reg
#' @importFrom coda as.mcmc.list
#' @method as.mcmc.list bridge_reg
#' @export
as.mcmc.list.bridge_reg <- function(x, ...) {
  draws <- as.array(x)
  coda::mcmc.list(lapply(seq_len(x$chains), function(k) {
    chain <- matrix(draws[, k, ], nrow = x$nsamp,
                    dimnames = list(NULL, dimnames(draws)$variable))
    coda::mcmc(chain, start = x$burn + 1)
  }))
}

#' @importFrom coda as.mcmc.list
#' @export
coda::as.mcmc.list

#' Summary of a bridge regression
#'
#' Posterior mean, standard deviation and 2.5, 50 and 97.5 \% quantiles of
#' every sampled parameter, with the convergence diagnostics of current
#' practice (Vehtari et al. 2021), computed on all chains together: the
#' bulk effective sample size (of the rank-normalised draws: how well the
#' centre of the distribution is known), the tail effective sample size
#' (the smaller of those of the 5 \% and 95 \% quantiles), and the
#' rank-normalised split \eqn{\hat R}{R-hat} (the larger of its bulk and
#' tail forms, computed on the halves of every chain, so that a single
#' drifting chain shows too). They are the quantities of
#' \code{posterior::ess_bulk}, \code{posterior::ess_tail} and
#' \code{posterior::rhat}, computed without that package. An
#' \eqn{\hat R}{R-hat} above 1.01 or a bulk ESS below 100 per chain says
#' that the chains have not converged; \code{\link{bridge_reg}} warns of it
#' when it ends.
#'
#' @param object a fit from \code{\link{bridge_reg}}.
#' @param x a summary.
#' @param digits significant digits to print.
#' @param ... not used.
#' @return An object of class \code{"summary.bridge_reg"} whose element
#'   \code{table} is a data frame with one row per parameter and the
#'   columns \code{mean}, \code{sd}, \code{2.5\%}, \code{50\%},
#'   \code{97.5\%}, \code{ess_bulk}, \code{ess_tail} and \code{Rhat}.
#' @references Vehtari, A., Gelman, A., Simpson, D., Carpenter, B. and
#'   Buerkner, P.-C. (2021). Rank-normalization, folding, and localization:
#'   an improved R-hat for assessing convergence of MCMC. Bayesian Analysis
#'   16(2), 667-718.
#' @examples
#' fit <- bridge_reg(y ~ bmi + bp + s5, data = diabetes, nsamp = 1000,
#'                   burn = 200, chains = 2, seed = 1)
#' s <- summary(fit)
#' s
#' s$table[, c("ess_bulk", "Rhat")]
#' @export
summary.bridge_reg <- function(object, ...) {
  draws <- as.array(object)
  pooled <- matrix(draws, ncol = dim(draws)[3L],
                   dimnames = list(NULL, dimnames(draws)$variable))
  quantiles <- t(apply(pooled, 2L, stats::quantile, probs = c(0.025, 0.5, 0.975)))
  table <- data.frame(mean = colMeans(pooled), sd = apply(pooled, 2L, stats::sd),
                      quantiles, check.names = FALSE)
  table <- cbind(table, fit_diagnostics(object, draws)[, c("ess_bulk", "ess_tail", "Rhat"),
                                                 drop = FALSE])
  out <- fit_description(object)
  out$call <- object$call
  out$runtime <- object$runtime
  out$table <- table
  structure(out, class = "summary.bridge_reg")
}

# The diagnostics that the fit computed at its end, or computed now for a
# fit whose draws no longer match them (their names or their sum changed).
fit_diagnostics <- function(object, draws) {
  table <- object$diagnostics
  if (is.null(table) || !identical(rownames(table), dimnames(draws)$variable) ||
      !identical(attr(table, "draws_sum"), sum(draws))) {
    table <- convergence_table(draws)
  }
  table
}

# What print() and summary() say about a fit above their tables.
fit_description <- function(object) {
  list(method = object$method, family = object$family, chains = object$chains,
       nsamp = object$nsamp,
       burn = object$burn, thin = object$thin, fixed = object$fixed, prior = object$prior,
       fast_draw = object$fast_draw, method_note = object$method_note, nobs = object$nobs,
       P = length(object$coef_names), intercept = object$intercept,
       dropped = length(object$na.action))
}

# A table for printing: every value rounded to its own significant digits,
# in fixed notation unless that is much wider (1.67e-06, not 0.00000167);
# effective sample sizes as whole numbers and R-hat with three decimals, so
# that 1.02 never prints as 1.
signif_table <- function(table, digits) {
  table <- as.data.frame(table, check.names = FALSE)
  for (name in names(table)) {
    column <- table[[name]]
    table[[name]] <- if (name %in% c("ess_bulk", "ess_tail")) {
      ifelse(is.na(column), "NA", sprintf("%.0f", column))
    } else if (name == "Rhat") {
      ifelse(is.na(column), "NA", sprintf("%.3f", column))
    } else {
      vapply(column, function(v) format(signif(v, digits), digits = digits), "")
    }
  }
  table
}

method_label <- function(method) {
  switch(method, triangles = "mixture of triangles", normals = "mixture of normals")
}

fixed_label <- function(fixed) {
  held <- fixed[!vapply(fixed, is.null, TRUE)]
  if (length(held) == 0L) return(NULL)
  paste0("Held fixed: ", paste(names(held), unlist(held), sep = " = ", collapse = ", "), "\n")
}

ordinal <- function(k) {
  suffix <- if (k %% 100L %in% 11:13) "th" else switch(as.character(k %% 10L), "1" = "st",
                                                       "2" = "nd", "3" = "rd", "th")
  paste0(k, suffix)
}

prior_label <- function(prior, fixed) {
  parts <- c(
    # A family without sigma^2 (the binomial) holds no entry for it.
    if ("sig2" %in% names(fixed) && is.null(fixed$sig2)) {
      if (prior$sig2_shape == 0 && prior$sig2_scale == 0) "sigma^2 ~ 1/sigma^2"
      else sprintf("sigma^2 ~ inverse gamma(%g, %g)", prior$sig2_shape, prior$sig2_scale)
    },
    if (is.null(fixed$tau)) sprintf("tau^(-alpha) ~ gamma(%g, %g)", prior$nu_shape, prior$nu_rate),
    if (is.null(fixed$alpha)) sprintf("alpha ~ beta(%g, %g)", prior$alpha_a, prior$alpha_b))
  if (length(parts)) paste0("Prior: ", paste(parts, collapse = ", "), "\n")
}

header <- function(x) {
  if (identical(x$family, "binomial")) {
    cat(sprintf("Bayesian bridge logistic regression (Polya-Gamma, %s)\n", method_label(x$method)))
  } else {
    cat(sprintf("Bayesian bridge regression (%s%s)\n", method_label(x$method),
                if (identical(x$chain, "original")) ", original chain" else ""))
  }
  cat(sprintf("N = %d observations%s, P = %d predictors%s\n", x$nobs,
              if (x$dropped) sprintf(" (%d dropped for missing values)", x$dropped) else "",
              x$P, if (isTRUE(x$intercept)) " and an intercept" else ", no intercept"))
  thin <- if (!is.null(x$thin) && x$thin > 1L) {
    sprintf(", every %s iteration,", ordinal(x$thin))
  } else ""
  cat(sprintf("%d chain%s of %d draws%s after %d burn-in iterations\n",
              x$chains, if (x$chains > 1L) "s" else "", x$nsamp, thin, x$burn))
  cat(prior_label(x$prior, x$fixed))
  cat(fixed_label(x$fixed))
  if (isTRUE(x$fast_draw)) cat("Coefficients by the fast Gaussian draw for P > N\n")
  if (!is.null(x$method_note)) cat(x$method_note, "\n", sep = "")
}

#' @rdname summary.bridge_reg
#' @export
print.summary.bridge_reg <- function(x, digits = 3, ...) {
  cat("Call:\n")
  print(x$call)
  cat("\n")
  header(x)
  cat(sprintf("Sampling time: %s s of processor time\n\n",
              format(sum(x$runtime), digits = 3)))
  print(signif_table(x$table, digits))
  invisible(x)
}

#' @export
print.bridge_reg <- function(x, digits = 3, ...) {
  header(fit_description(x))
  draws <- as.array(x)
  pooled <- matrix(draws, ncol = dim(draws)[3L],
                   dimnames = list(NULL, dimnames(draws)$variable))
  table <- cbind(mean = colMeans(pooled),
                 t(apply(pooled, 2L, stats::quantile, probs = c(0.025, 0.975))))
  cat("\nPosterior means and 95% intervals:\n")
  print(signif_table(table, digits))
  invisible(x)
}

#' Coefficients, fitted values and predictions of a bridge regression
#'
#' \code{coef} gives the posterior means of the intercept and the
#' coefficients on the original scale; \code{fitted} and \code{residuals}
#' the posterior mean of the linear predictor on the data of the fit and the
#' differences from the response. \code{predict} gives the posterior mean of
#' the linear predictor at new data (the offset included, if the fit has
#' one), with a credible interval for it or a
#' prediction interval for a new observation (which adds the error
#' \eqn{N(0, \sigma^2)}{N(0, sigma^2)} of every draw; its limits are the
#' exact quantiles of that mixture of normals, found without random draws).
#'
#' @param object a fit from \code{\link{bridge_reg}}.
#' @param newdata a data frame (formula fits) or a matrix with the
#'   predictors' columns; the data of the fit when missing.
#' @param interval \code{"none"}, \code{"credible"} or \code{"prediction"}.
#' @param level the probability of the interval.
#' @param offset for a fit with an offset from the matrix interface, the
#'   offset of the rows of \code{newdata}; a formula fit computes it from
#'   \code{newdata}, as \code{\link[stats]{predict.lm}} does.
#' @param ... not used (anything given is an error).
#' @return \code{coef}: a named vector. \code{fitted}, \code{residuals} and
#'   \code{predict} with \code{interval = "none"}: a vector; otherwise a
#'   matrix with the columns \code{fit}, \code{lwr} and \code{upr}.
#' @examples
#' fit <- bridge_reg(y ~ bmi + bp + s5, data = diabetes, nsamp = 200,
#'                   burn = 50, seed = 1)
#' coef(fit)
#' new <- data.frame(bmi = c(22, 30), bp = c(80, 100), s5 = c(4.2, 5.0))
#' predict(fit, new, interval = "credible")
#' predict(fit, new, interval = "prediction")
#' @export
coef.bridge_reg <- function(object, ...) {
  beta <- apply(object$draws$beta, 3L, mean)
  names(beta) <- object$coef_names
  if (object$intercept) beta <- c("(Intercept)" = mean(object$draws$intercept), beta)
  beta
}

#' @rdname coef.bridge_reg
#' @export
fitted.bridge_reg <- function(object, ...) {
  stats::predict(object)
}

#' @rdname coef.bridge_reg
#' @export
residuals.bridge_reg <- function(object, ...) {
  x <- fit_rows(object, "residuals")
  eta <- colMeans(linear_predictor_draws(object, x)) +
    prediction_offset(object, NULL, NULL, nrow(x))
  stats::naresid(object$na.action, object$y - eta)
}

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
                               level = 0.95, offset = NULL, ...) {
  interval <- check_choice(interval, c("none", "credible", "prediction"), "interval")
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
  if (interval == "none") return(pad(fit))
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
  pad(out)
}
