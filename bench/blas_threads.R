# The seconds of a fit with the chains on one BLAS thread (the default)
# against the BLAS's own thread count (option tarnwick.blas_threads = NA),
# in one R process: medians of interleaved repetitions, and their ratio.
# Not a test.
#   Rscript bench/blas_threads.R [library]
args <- commandArgs(trailingOnly = TRUE)
suppressPackageStartupMessages(
  if (length(args) > 0) library(Tarnwick, lib.loc = args[[1]]) else library(Tarnwick))

reps <- 5L
designs <- list("N=100 P=500" = c(100, 500), "N=200 P=100" = c(200, 100),
                "N=1000 P=500" = c(1000, 500))

fit_seconds <- function(X, y, method, threads) {
  saved <- options(tarnwick.blas_threads = threads)
  on.exit(options(saved))
  system.time(invisible(capture.output(suppressWarnings(
    bridge_reg(X, y, method = method, nsamp = 500, burn = 100, chains = 1, seed = 1,
               prior = bridge_prior(sig2_shape = 1, sig2_scale = 1))))))[["elapsed"]]
}

cat(sprintf("BLAS threads at start: %s; %d cores\n\n",
            format(Tarnwick:::blas_threads()), parallel::detectCores()))
cat(sprintf("%-14s %-10s %12s %12s %8s\n", "design", "method", "one thread", "BLAS's own",
            "ratio"))
for (name in names(designs)) {
  set.seed(1)
  N <- designs[[name]][1]
  P <- designs[[name]][2]
  X <- matrix(rnorm(N * P), N)
  y <- drop(X[, 1:5] %*% rep(2, 5)) + rnorm(N)
  for (method in c("triangles", "normals")) {
    times <- replicate(reps, c(fit_seconds(X, y, method, 1L), fit_seconds(X, y, method, NA)))
    one <- stats::median(times[1, ])
    own <- stats::median(times[2, ])
    cat(sprintf("%-14s %-10s %11.2fs %11.2fs %8.2f\n", name, method, one, own, own / one))
  }
}
