# Convergence diagnostics of the chains, in the rank-normalised forms of
# Vehtari, Gelman, Simpson, Carpenter and Buerkner (2021, Bayesian
# Analysis): split R-hat as the larger of the bulk (ranks) and tail (ranks of
# the distance from the median) versions, bulk ESS on the ranks, and tail
# ESS as the smaller ESS of the indicators of the 5 % and 95 % quantiles.
# They are computed in compiled code (src/diagnostics/), which reads the
# draws where they are kept.

# The table of the parameters in 'pieces', a list of double arrays of n x
# chains (x parameters) draws, in order: one row per parameter, named by
# 'variables', with the columns Rhat, ess_bulk and ess_tail; the sum of the
# draws (as sum() gives it) rides along, by which summary() knows the
# table still belongs to the draws.
convergence_rows <- function(pieces, n, chains, variables) {
  out <- entry_step(.Call("convergence_call", pieces, as.integer(n), as.integer(chains),
                          diagnostics_threads(), PACKAGE = "Tarnwick"),
                    "the convergence diagnostics")
  table <- cbind(Rhat = out$rhat, ess_bulk = out$ess_bulk, ess_tail = out$ess_tail)
  rownames(table) <- variables
  attr(table, "draws_sum") <- out$sum
  table
}

# The threads that compute the diagnostics of many draws, several
# parameters at once: options(tarnwick.diagnostics_threads = n), 4 by
# default.
diagnostics_threads <- function() {
  threads <- getOption("tarnwick.diagnostics_threads", 4L)
  if (!is_number(threads) || !is.finite(threads) || threads < 1) {
    fail("option 'tarnwick.diagnostics_threads' must be a positive whole number")
  }
  as.integer(threads)
}

# One row per variable of an iterations x chains x variables array.
convergence_table <- function(draws) {
  storage.mode(draws) <- "double"
  convergence_rows(list(draws), dim(draws)[1L], dim(draws)[2L], dimnames(draws)$variable)
}

# The table of the parameters of as.array(fit), from the fit's own draws
# (the intercept, the coefficients, the sampled scalars), without the array.
fit_convergence <- function(fit) {
  d <- fit$draws
  pieces <- c(if (fit$intercept) list(d$intercept), list(d$beta), d[sampled_scalars(fit)])
  convergence_rows(lapply(pieces, double_draws), fit$nsamp, fit$chains, parameter_names(fit))
}

# Draws as doubles, keeping their dimensions, and not copied when they are.
double_draws <- function(x) {
  if (!is.double(x)) storage.mode(x) <- "double"
  x
}

# The diagnostics of one parameter, a matrix of draws with one column per
# chain.
one_parameter <- function(draws) {
  draws <- as.matrix(draws)
  convergence_rows(list(double_draws(draws)), nrow(draws), ncol(draws), "x")
}
rhat_rank <- function(draws) one_parameter(draws)[[1L, "Rhat"]]
ess_bulk <- function(draws) one_parameter(draws)[[1L, "ess_bulk"]]
ess_tail <- function(draws) one_parameter(draws)[[1L, "ess_tail"]]

# The warning at the end of a fit when a parameter's split R-hat is above
# 1.01 or its bulk ESS below 100 per chain, or when either cannot be
# computed (NA: draws constant within every chain, or too few of them),
# naming the worst parameters and what to try. Returns the table,
# invisibly.
warn_convergence <- function(fit, table = fit_convergence(fit)) {
  rhat <- table[, "Rhat"]
  ess <- table[, "ess_bulk"]
  high <- which(!is.na(rhat) & rhat > 1.01)
  low <- which(!is.na(ess) & ess < 100 * fit$chains)
  unknown <- which(is.na(rhat) | is.na(ess))
  if (length(high) + length(low) + length(unknown) == 0L) return(invisible(table))
  name_some <- function(which, values = NULL, fmt = "") {
    if (!is.null(values)) which <- which[order(values[which], decreasing = fmt == "R-hat")]
    shown <- utils::head(which, 5L)
    text <- if (is.null(values)) {
      paste(rownames(table)[shown], collapse = ", ")
    } else {
      paste(sprintf("%s (%s)", names(values)[shown],
                    formatC(values[shown], digits = if (fmt == "R-hat") 3 else 0,
                            format = "f")), collapse = ", ")
    }
    if (length(which) > length(shown)) {
      text <- sprintf("%s and %d more", text, length(which) - length(shown))
    }
    text
  }
  parts <- c(if (length(high)) sprintf("split R-hat above 1.01: %s", name_some(high, rhat, "R-hat")),
             if (length(low)) sprintf("bulk ESS below %d (100 per chain): %s",
                                      100L * fit$chains, name_some(low, ess, "ESS")),
             if (length(unknown)) sprintf("no R-hat or ESS (draws constant within each chain, or too few): %s",
                                          name_some(unknown)))
  other <- setdiff(fit_family(fit)$methods, fit$method)
  # With more predictors than rows the triangles mix far worse than the
  # normals' collapsed chain: no advice to switch to them there.
  rows <- fit$nobs - isTRUE(fit$intercept)
  if (is.numeric(rows) && length(rows) == 1L && dim(fit$draws$beta)[3L] > rows) {
    other <- setdiff(other, "triangles")
  }
  advice <- sprintf("run longer chains (larger 'nsamp' and 'burn')%s, and look at summary() and plot(fit, type = \"trace\")",
                    if (length(other) == 1L) sprintf(", or try method = \"%s\"", other) else "")
  warning(sprintf("the chains may not have converged; %s. Try: %s.",
                  paste(parts, collapse = "; "), advice), call. = FALSE)
  invisible(table)
}
