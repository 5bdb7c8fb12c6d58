# bridge_reg() with every default (4 chains, the automatic length) on six
# classic data sets, ten seeds each: how many of the 60 fits end with the
# convergence warning (the target: at most 1), the slowest fit (the target:
# each under 10 s), and the draws and rounds the automatic length took,
# with the median ratio of a fit's wall time to its chains' summed sampling
# time (the rounds continue the chains, so they cost the sampling of the
# length reached; the burn-in of 500 iterations, a third of a first round,
# and the set-up are wall time outside the sampling), and the median ratio
# of its wall time to that of one run of the length it reached.
# Then 4 chains x 50,000 draws on diabetes, one after the other: the wall
# time of the whole call against the chains' summed sampling time (the
# target: at most 1.25). Not a test.
#   Rscript bench/defaults.R [library] [seeds]
args <- commandArgs(trailingOnly = TRUE)
if (length(args) > 0 && nzchar(args[[1]])) library(Tarnwick, lib.loc = args[[1]]) else library(Tarnwick)
seeds <- if (length(args) > 1) seq_len(as.integer(args[[2]])) else 1:10
options(width = 200)
# The machine is shared: wall time against processor time means little
# when there are more runnable processes than cores.
load_average <- function() {
  if (file.exists("/proc/loadavg")) strsplit(readLines("/proc/loadavg"), " ")[[1L]][1L] else NA
}
cat(sprintf("load average at the start: %s on %d cores\n", load_average(),
            parallel::detectCores()))

data_sets <- list(
  UScrime = list(y ~ ., MASS::UScrime), Boston = list(medv ~ ., MASS::Boston),
  longley = list(Employed ~ ., datasets::longley), mtcars = list(mpg ~ ., datasets::mtcars),
  swiss = list(Fertility ~ ., datasets::swiss), diabetes = list(y ~ ., Tarnwick::diabetes))

rows <- list()
for (name in names(data_sets)) for (seed in seeds) {
  warned <- FALSE
  elapsed <- system.time(fit <- withCallingHandlers(
    bridge_reg(data_sets[[name]][[1L]], data = data_sets[[name]][[2L]], seed = seed),
    warning = function(w) {
      warned <<- TRUE
      invokeRestart("muffleWarning")
    }))[["elapsed"]]
  # One run of the length the rounds reached, with the same seed: the
  # same draws, and what the rounds would cost without any overhead.
  once <- system.time(suppressWarnings(
    bridge_reg(data_sets[[name]][[1L]], data = data_sets[[name]][[2L]], seed = seed,
               nsamp = fit$nsamp)))[["elapsed"]]
  rows[[length(rows) + 1L]] <- data.frame(
    data = name, seed = seed, seconds = elapsed, sampling = sum(fit$runtime), once = once,
    warned = warned, nsamp = fit$nsamp,
    rounds = fit$auto$rounds, stopped = fit$auto$stopped,
    min_ess = min(fit$diagnostics[, c("ess_bulk", "ess_tail")], na.rm = TRUE),
    max_rhat = max(fit$diagnostics[, "Rhat"], na.rm = TRUE))
}
fits <- do.call(rbind, rows)
by_data <- do.call(rbind, lapply(split(fits, fits$data), function(d) {
  data.frame(data = d$data[1L], warned = sum(d$warned), median_s = stats::median(d$seconds),
             max_s = max(d$seconds),
             wall_over_sampling = round(stats::median(d$seconds / d$sampling), 2),
             rounds_over_once = round(stats::median(d$seconds / d$once), 2),
             median_nsamp = stats::median(d$nsamp),
             max_rounds = max(d$rounds), min_ess = round(min(d$min_ess)),
             max_rhat = round(max(d$max_rhat), 4))
}))
print(by_data, row.names = FALSE)
cat(sprintf("\n%d of %d default fits warned (target at most 1); the slowest took %.2f s (target under 10 s)\n",
            sum(fits$warned), nrow(fits), max(fits$seconds)))
several <- fits$rounds > 1L
cat(sprintf("fits of more than one round: %d; their wall time over that of one run of the length reached: median %.2f\n",
            sum(several), stats::median(fits$seconds[several] / fits$once[several])))

# Wall time against sampling time at 4 x 50,000 draws.
wall <- system.time(long <- bridge_reg(y ~ ., data = diabetes, nsamp = 50000, chains = 4,
                                        seed = 1))[["elapsed"]]
cat(sprintf("diabetes, 4 chains x 50,000 draws: wall %.2f s, summed sampling %.2f s, ratio %.3f (target at most 1.25)\n",
            wall, sum(long$runtime), wall / sum(long$runtime)))
cat(sprintf("load average at the end: %s\n", load_average()))
