# The cost of the chains' progress reports (progressr). The same fits, in
# three conditions, interleaved over --reps rounds (7):
#   off      the progress machinery switched off, as without progressr
#   none     progressr installed, no handler set (the default)
#   handler  a handler that draws a text bar (to the null device)
# on two designs: diabetes with the defaults' lengths (1,000 draws, 1 chain,
# tens of milliseconds a fit: the per-fit cost shows there) and a logistic
# regression of --rows rows (1e4) x 10 predictors, 4 chains one after the
# other, 2,000 draws each (seconds: the per-report cost shows there).
# Prints the median elapsed seconds of each and the medians of the rounds'
# ratios to 'off'. Not a test.
#   Rscript bench/progress.R [--lib=DIR] [--reps=R] [--rows=N]
args <- commandArgs(trailingOnly = TRUE)
option <- function(name, default = NULL) {
  hit <- grep(paste0("^--", name, "="), args, value = TRUE)
  if (length(hit) == 0) default else sub(paste0("^--", name, "="), "", hit[[1]])
}
lib <- option("lib", "")
reps <- as.integer(option("reps", "7"))
rows <- as.integer(option("rows", "10000"))
if (nzchar(lib)) library(Tarnwick, lib.loc = lib) else library(Tarnwick)
if (!requireNamespace("progressr", quietly = TRUE)) stop("bench/progress.R needs progressr")
options(progressr.enable = TRUE)

set.seed(1)
x <- matrix(rnorm(rows * 10), rows, 10)
yb <- rbinom(rows, 1, plogis(drop(x %*% c(1, -1, 0.5, rep(0, 7)))))
designs <- list(
  diabetes = function() bridge_reg(y ~ ., data = diabetes, nsamp = 1000, burn = 500, seed = 1),
  logistic = function() bridge_reg(x, yb, family = binomial(), nsamp = 2000, burn = 500,
                                   chains = 4, seed = 1))

ns <- asNamespace("Tarnwick")
with_progress_off <- function(expr) {
  real <- get("new_progress", envir = ns)
  unlockBinding("new_progress", ns)
  assign("new_progress", function(steps, envir) NULL, envir = ns)
  on.exit({
    assign("new_progress", real, envir = ns)
    lockBinding("new_progress", ns)
  })
  expr
}
sink_file <- file(nullfile(), open = "w")
conditions <- list(
  off = function(fit) with_progress_off(fit()),
  none = function(fit) fit(),
  handler = function(fit) {
    progressr::with_progress(fit(), handlers = progressr::handler_txtprogressbar(file = sink_file))
  })

elapsed <- function(condition, fit) {
  system.time(suppressWarnings(condition(fit)))[["elapsed"]]
}
for (name in names(designs)) {
  fit <- designs[[name]]
  invisible(suppressWarnings(fit()))
  times <- vapply(seq_len(reps), function(k) {
    vapply(conditions, elapsed, 0, fit = fit)
  }, c(off = 0, none = 0, handler = 0))
  cat(sprintf("%s, %d rounds (median seconds; median of the rounds' ratios to off)\n", name, reps))
  for (cond in names(conditions)) {
    cat(sprintf("  %-8s %7.3f s   x %.3f\n", cond, median(times[cond, ]),
                median(times[cond, ] / times["off", ])))
  }
}
