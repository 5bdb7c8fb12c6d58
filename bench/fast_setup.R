# What the fast coefficient draw for P > N costs to set up, in iterations:
# the time of a fit with two iterations against the time
# per iteration, at N = 100 and growing P. Medians of interleaved runs in
# one process. Not a test.
#   Rscript bench/fast_setup.R [library]
args <- commandArgs(trailingOnly = TRUE)
if (length(args) > 0) library(Tarnwick, lib.loc = args[[1]]) else library(Tarnwick)

reps <- 5L
iterations <- 20L
prior <- bridge_prior(sig2_shape = 1, sig2_scale = 1)
fit_time <- function(X, y, nsamp) {
  system.time(bridge_reg(X, y, method = "normals", nsamp = nsamp, burn = 0, chains = 1, seed = 1,
                         prior = prior))[["elapsed"]]
}
cat(sprintf("%8s %8s %12s %14s %12s\n", "N", "P", "set-up (s)", "iteration (s)", "iterations"))
for (P in c(5000L, 20000L)) {
  set.seed(1)
  X <- matrix(rnorm(100 * P), 100, P)
  y <- drop(X[, 1:10] %*% rnorm(10)) + rnorm(100)
  short <- long <- numeric(reps)
  for (r in seq_len(reps)) {
    short[r] <- fit_time(X, y, 2L)
    long[r] <- fit_time(X, y, iterations + 2L)
  }
  per <- (median(long) - median(short)) / iterations
  # The short fit makes two iterations besides the set-up (the burn-in one
  # and one stored).
  setup <- median(short) - 2 * per
  cat(sprintf("%8d %8d %12.3f %14.4f %12.1f\n", 100L, P, setup, per, setup / per))
}
cat("Target: the set-up costs no more than a few iterations.\n")
