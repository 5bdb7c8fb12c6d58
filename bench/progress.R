# The cost of the chains' progress reports (progressr). The same fits in
# five conditions, interleaved over --reps rounds (7):
#   off       the progress machinery switched off, as without progressr
#   none      progressr installed, no handler set (the default)
#   bar_off   under progressr::with_progress() with a text bar (drawn to
#             the null device), the progress machinery switched off
#   bar       the same with the progress on
#   bar_every the same with the time throttle off, so that every chain
#             makes its hundred reports (the most it can)
# on two designs: diabetes at the default lengths (1,000 draws after 500,
# one chain: tens of milliseconds, where a cost per fit shows) and a
# logistic regression of --rows rows (2,000) x 10 predictors, 2 chains one
# after the other, 2,000 draws each (about a second: where a cost per
# report shows). Prints the median elapsed seconds of each condition, and
# the median of the rounds' ratios of none to off and of bar and bar_every
# to bar_off. Not a test.
#   Rscript bench/progress.R [--lib=DIR] [--reps=R] [--rows=N]
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
lib <- bench_option("lib", "")
reps <- as.integer(bench_option("reps", "7"))
rows <- as.integer(bench_option("rows", "2000"))
if (nzchar(lib)) library(Tarnwick, lib.loc = lib) else library(Tarnwick)
if (!requireNamespace("progressr", quietly = TRUE)) stop("bench/progress.R needs progressr")
options(progressr.enable = TRUE)

set.seed(1)
x <- matrix(rnorm(rows * 10), rows, 10)
yb <- rbinom(rows, 1, plogis(drop(x %*% c(1, -1, 0.5, rep(0, 7)))))
designs <- list(
  diabetes = function() bridge_reg(y ~ ., data = diabetes, nsamp = 1000, burn = 500, chains = 1,
                                   seed = 1),
  logistic = function() bridge_reg(x, yb, family = binomial(), nsamp = 2000, burn = 500,
                                   chains = 2, seed = 1))

with_progress_off <- function(expr) {
  with_replaced("new_progress", function(steps, envir) NULL, expr)
}
sink_file <- file(nullfile(), open = "w")
with_bar <- function(expr) {
  progressr::with_progress(expr, handlers = progressr::handler_txtprogressbar(file = sink_file))
}
conditions <- list(
  off = function(fit) with_progress_off(fit()),
  none = function(fit) fit(),
  bar_off = function(fit) with_bar(with_progress_off(fit())),
  bar = function(fit) with_bar(fit()),
  bar_every = function(fit) {
    old <- options(tarnwick.progress_seconds = 0)
    on.exit(options(old))
    with_bar(fit())
  })
baseline <- c(off = "off", none = "off", bar_off = "bar_off", bar = "bar_off",
              bar_every = "bar_off")

elapsed <- function(condition, fit) {
  system.time(suppressWarnings(condition(fit)))[["elapsed"]]
}
for (name in names(designs)) {
  fit <- designs[[name]]
  invisible(suppressWarnings(fit()))
  times <- vapply(seq_len(reps), function(k) {
    vapply(conditions, elapsed, 0, fit = fit)
  }, vapply(conditions, function(f) 0, 0))
  cat(sprintf("%s, %d rounds (median seconds; median of the rounds' ratios)\n", name, reps))
  for (cond in names(conditions)) {
    cat(sprintf("  %-10s %7.3f s   %s / %s = %.3f\n", cond, median(times[cond, ]), cond,
                baseline[[cond]], median(times[cond, ] / times[baseline[[cond]], ])))
  }
}
