# The summary of a fit: moments, quantiles and convergence diagnostics.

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
#' @param object a fit from \code{\link{bridge_reg}}; for \code{coef}, its
#'   summary.
#' @param x a summary.
#' @param digits significant digits to print.
#' @param ... not used.
#' @return An object of class \code{"summary.bridge_reg"} whose element
#'   \code{table} is a data frame with one row per parameter and the
#'   columns \code{mean}, \code{sd}, \code{2.5\%}, \code{50\%},
#'   \code{97.5\%}, \code{ess_bulk}, \code{ess_tail} and \code{Rhat};
#'   \code{coef} of it gives that table as a matrix, as \code{coef} of the
#'   summary of an \code{lm} does.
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
#' coef(s)["bmi", c("mean", "sd")]
#' @export
summary.bridge_reg <- function(object, ...) {
  draws <- as.array(object)
  pooled <- pool_chains(draws)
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

#' @rdname summary.bridge_reg
#' @export
coef.summary.bridge_reg <- function(object, ...) {
  reject_unknown(...)
  as.matrix(object$table)
}
