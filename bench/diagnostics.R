# The cost of the convergence diagnostics at the end of a fit (split R-hat,
# bulk and tail ESS of every parameter, src/diagnostics/) against the
# sampling they follow, and their agreement with the posterior package.
# For each case one bridge_reg() fit (chains one after the other, default
# method and chain); then: the summed sampling seconds of the chains
# (fit$runtime), the median of three timings of the diagnostics, their
# ratio (the target: at most 0.25 at every size), and the largest relative
# difference from posterior::rhat, ess_bulk and ess_tail over (at most 20
# of) the parameters. Not a test.
#   Rscript bench/diagnostics.R [library] [cases]
# cases: comma-separated names of cases, by default all of them: diabetes_4x1000,
# diabetes_4x50000, boston_2x70000, diabetes_1x1e6 (chains x draws on those
# data), p500_4x2500 (N = 100, P = 500) and p5000_4x2500 (N = 200,
# P = 5,000).
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
args <- bench_start()
options(width = 200)

wide <- function(N, P) {
  set.seed(5)
  x <- matrix(rnorm(N * P), N, P)
  list(x = x, y = drop(x[, 1:10] %*% rep(c(2, -2), 5) + rnorm(N)))
}
diabetes_xy <- list(x = as.matrix(diabetes[, 1:10]), y = diabetes$y)
cases <- list(
  diabetes_4x1000 = list(data = diabetes_xy, chains = 4, nsamp = 1000),
  diabetes_4x50000 = list(data = diabetes_xy, chains = 4, nsamp = 50000),
  boston_2x70000 = list(data = if (requireNamespace("MASS", quietly = TRUE))
    list(x = as.matrix(MASS::Boston[, -14]), y = MASS::Boston$medv), chains = 2, nsamp = 70000),
  diabetes_1x1e6 = list(data = diabetes_xy, chains = 1, nsamp = 1e6),
  p500_4x2500 = list(data = wide(100, 500), chains = 4, nsamp = 2500),
  p5000_4x2500 = list(data = wide(200, 5000), chains = 4, nsamp = 2500))
chosen <- if (length(args) > 1) strsplit(args[[2]], ",")[[1]] else names(cases)

relative_difference <- function(fit) {
  draws <- as.array(fit)
  keep <- utils::head(seq_len(dim(draws)[3L]), 20L)
  ours <- fit$diagnostics[keep, c("Rhat", "ess_bulk", "ess_tail"), drop = FALSE]
  theirs <- t(vapply(keep, function(j) {
    x <- draws[, , j]
    suppressWarnings(c(posterior::rhat(x), posterior::ess_bulk(x), posterior::ess_tail(x)))
  }, double(3)))
  max(abs(ours / theirs - 1), na.rm = TRUE)
}

rows <- list()
for (name in intersect(chosen, names(cases))) {
  case <- cases[[name]]
  if (is.null(case$data)) next
  fit <- suppressWarnings(bridge_reg(case$data$x, case$data$y, nsamp = case$nsamp,
                                     burn = 500, chains = case$chains, seed = 1,
                                     prior = bridge_prior(sig2_shape = 1, sig2_scale = 1)))
  sampling <- sum(fit$runtime)
  seconds <- stats::median(replicate(3, system.time(Tarnwick:::fit_convergence(fit))[["elapsed"]]))
  rows[[name]] <- data.frame(
    case = name, parameters = nrow(fit$diagnostics), sampling_s = round(sampling, 2),
    diagnostics_s = round(seconds, 3), ratio = round(seconds / sampling, 4),
    vs_posterior = if (requireNamespace("posterior", quietly = TRUE))
      signif(relative_difference(fit), 2) else NA)
  print(rows[[name]], row.names = FALSE)
}
table <- do.call(rbind, rows)
cat("\n")
print(table, row.names = FALSE)
cat(sprintf("\nlargest ratio of diagnostics to sampling: %.4f (target at most 0.25); largest relative difference from posterior: %.2g (target 1e-8)\n",
            max(table$ratio), max(table$vs_posterior)))
