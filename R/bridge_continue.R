#' Continue the chains of a bridge regression
#'
#' Extends every chain of a fit by \code{nsamp} more draws: the result is
#' the fit of the whole length with the same seed, draw for draw (a fit of
#' 2,000 draws continued by 2,000 more is the fit of 4,000), whichever
#' method, chain and family it has and wherever its chains run (one after
#' the other, on forked processes, on a cluster or on a \pkg{future} plan).
#' The chains are run again from their start, on the same streams, to the
#' longer length, so a continuation costs the sampling of the whole length.
#' The burn-in and thinning are those of the fit; the diagnostics and the
#' end-of-fit warning are those of all the draws.
#'
#' @param fit a fit from \code{\link{bridge_reg}}.
#' @param nsamp the number of draws to add to every chain, at least 1.
#' @param cores,cl where the chains run, as in \code{\link{bridge_reg}}.
#' @param verbose show the samplers' console output.
#' @return The fit with every chain \code{nsamp} draws longer.
#' @seealso \code{\link{bridge_reg}}, \code{\link{auto_length}}
#' @examples
#' fit <- bridge_reg(y ~ ., data = diabetes, nsamp = 500, chains = 2, seed = 1)
#' longer <- bridge_continue(fit, 500)
#' longer$nsamp
#' # the draws of one run of 1000
#' once <- bridge_reg(y ~ ., data = diabetes, nsamp = 1000, chains = 2, seed = 1)
#' identical(longer$draws, once$draws)
#' @export
bridge_continue <- function(fit, nsamp, cores = 1, cl = NULL, verbose = FALSE) {
  if (!inherits(fit, "bridge_reg") || is.null(fit$rerun)) {
    fail("'fit' must be a fit from bridge_reg()")
  }
  nsamp <- check_count(nsamp, "nsamp", lower = 1)
  args <- c(fit$rerun$args[names(fit$rerun$args) != "seed"],
            list(seed = fit$seed, nsamp = fit$nsamp + nsamp, cores = cores, cl = cl,
                 verbose = verbose))
  longer <- fit_chains(fit$rerun$family, args, fit$call)
  for (name in c("call", "terms", "xlevels", "contrasts", "na.action")) {
    longer[[name]] <- fit[[name]]
  }
  longer
}

# 'expr' without the end-of-fit warning about convergence, for the fits of
# the rounds that are not the last.
without_convergence_warning <- function(expr) {
  withCallingHandlers(expr, warning = function(w) {
    if (startsWith(conditionMessage(w), "the chains may not have converged")) {
      invokeRestart("muffleWarning")
    }
  })
}
