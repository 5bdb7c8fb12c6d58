# Seconds per iteration of the general normal-mixture sampler (sig2, tau and
# alpha all sampled) against its floor: R's own chol() of a P x P
# positive-definite matrix followed by two backsolve() calls, measured in
# the same process with the same BLAS. Prints the medians and their ratio.
#
#   Rscript bench/normals.R [library directory holding Tarnwick]
args <- commandArgs(trailingOnly = TRUE)
if (length(args)) library(Tarnwick, lib.loc = args[[1]]) else library(Tarnwick)

sizes <- c(200, 400, 800)
reps <- 7           # timed runs of each kind per size; medians are reported
target_secs <- 0.6  # rough length of one timed run

# A Gaussian design with correlation rho^|i - j| between columns i and j.
design <- function(N, P, rho = 0.5) {
  Z <- matrix(rnorm(N * P), N, P)
  Z %*% chol(rho^abs(outer(seq_len(P), seq_len(P), "-")))
}

run_sampler <- function(X, y, nsamp) {
  P <- ncol(X)
  N <- nrow(X)
  invisible(capture.output(
    .C("bridge_reg_stable",
       double(P * nsamp), double(P * nsamp), double(nsamp), double(nsamp), double(nsamp),
       as.double(y), as.double(X),
       1, 1, 2, 2, 1, 1,  # sig2_shape, sig2_scale, nu_shape, nu_rate, alpha_a, alpha_b
       0, 0, 0,           # sig2, tau and alpha all sampled
       as.integer(P), as.integer(N), as.integer(nsamp), 0L, 0, FALSE,
       PACKAGE = "Tarnwick")))
}

elapsed <- function(expr) system.time(expr, gcFirst = FALSE)[["elapsed"]]

rows <- list()
for (P in sizes) {
  set.seed(P)
  N <- 2 * P
  X <- design(N, P)
  y <- drop(X %*% (rnorm(P) * rbinom(P, 1, 0.2))) + rnorm(N)
  A <- crossprod(X) + diag(P)
  b <- rnorm(P)
  floor_once <- function() {
    U <- chol(A)
    backsolve(U, backsolve(U, b, transpose = TRUE))
  }

  # Calibrate the number of repetitions and iterations to target_secs.
  t1 <- max(elapsed(for (i in 1:5) floor_once()) / 5, 1e-5)
  k_floor <- max(5, round(target_secs / t1))
  t_setup <- elapsed(run_sampler(X, y, 1))
  t_iter <- max((elapsed(run_sampler(X, y, 21)) - t_setup) / 20, 1e-5)
  nsamp <- max(20, round(target_secs / t_iter))

  # The sampler's per-iteration time is the difference between a long run
  # and a run of one sample (which pays the model's construction and one
  # burn-in iteration), so construction does not count. Runs of the two
  # kinds alternate, so that both see the same load on the machine.
  floor_t <- short_t <- long_t <- numeric(reps)
  for (r in seq_len(reps)) {
    floor_t[r] <- elapsed(for (i in seq_len(k_floor)) floor_once()) / k_floor
    short_t[r] <- elapsed(run_sampler(X, y, 1))
    long_t[r] <- elapsed(run_sampler(X, y, nsamp + 1))
  }
  per_iter <- (median(long_t) - median(short_t)) / nsamp
  rows[[length(rows) + 1]] <- data.frame(
    P = P, N = N, iterations = nsamp,
    sampler_sec_per_iter = signif(per_iter, 4),
    floor_sec = signif(median(floor_t), 4),
    ratio = round(per_iter / median(floor_t), 3))
}

info <- sessionInfo()
cat("BLAS:  ", info$BLAS, "\nLAPACK:", info$LAPACK, "\n\n")
print(do.call(rbind, rows), row.names = FALSE)
cat("\nratio = sampler seconds per iteration / seconds of chol() + 2 backsolve() (target <= 1.5 at P = 400, 800)\n")
