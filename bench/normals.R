# Seconds per iteration of the general normal-mixture sampler (sig2, tau and
# alpha all sampled) against its floor: R's own chol() of a P x P
# positive-definite matrix followed by two backsolve() calls, measured in
# the same process with the same BLAS. Prints medians and their ratios.
#
#   Rscript bench/normals.R [library directory holding Tarnwick]
#
# Two clocks, both medians over interleaved repetitions:
# - processor time: the sampler's own report of its sampling phase (the C
#   library's clock()) per iteration, against proc.time() user + system
#   around the floor. It leaves out the time the machine gives to other
#   processes, which makes it the steadier figure on a shared machine, but
#   it adds up the time of every BLAS thread: compare it with a single BLAS
#   thread (OPENBLAS_NUM_THREADS=1).
# - elapsed time: a long run less a run of one sample (both pay the model's
#   construction and one burn-in iteration), per iteration, against the
#   elapsed time of the floor.
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
args <- bench_start()

sizes <- c(200, 400, 800)
reps <- 7            # timed runs of each kind per size
floor_secs <- 0.2    # rough length of one timed batch of the floor
sampler_secs <- 0.6  # rough length of the sampling part of one long run

# A Gaussian design with correlation rho^|i - j| between columns i and j.
design <- function(N, P, rho = 0.5) {
  Z <- matrix(rnorm(N * P), N, P)
  Z %*% chol(rho^abs(outer(seq_len(P), seq_len(P), "-")))
}

# One call of the entry; returns the seconds of processor time that the
# driver reports for its sampling phase.
run_sampler <- function(X, y, nsamp) {
  P <- ncol(X)
  N <- nrow(X)
  # The console lines are captured and dropped; the value is not printed.
  invisible(capture.output(
    out <- .C("bridge_reg_stable",
              double(P * nsamp), double(P * nsamp), double(nsamp), double(nsamp),
              double(nsamp), as.double(y), as.double(X),
              1, 1, 2, 2, 1, 1,  # sig2_shape, sig2_scale, nu_shape, nu_rate, alpha_a, alpha_b
              0, 0, 0,           # sig2, tau and alpha all sampled
              as.integer(P), as.integer(N), as.integer(nsamp), 0L, runtime = 0, FALSE,
              PACKAGE = "Tarnwick")))
  out$runtime
}

# Elapsed and processor seconds of evaluating expr.
timed <- function(expr) {
  t <- system.time(expr, gcFirst = FALSE)
  c(elapsed = t[["elapsed"]], cpu = t[["user.self"]] + t[["sys.self"]])
}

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

  # Batch sizes from a first look at the floor; an iteration is expected
  # to cost a small multiple of it.
  t1 <- max(timed(for (i in 1:10) floor_once())[["elapsed"]] / 10, 1e-6)
  k_floor <- max(10, round(floor_secs / t1))
  nsamp <- max(20, round(sampler_secs / (2 * t1)))

  # The three kinds of run alternate, so that they see the same load.
  floor_t <- matrix(0, reps, 2, dimnames = list(NULL, c("elapsed", "cpu")))
  short_t <- long_t <- own_cpu <- numeric(reps)
  for (r in seq_len(reps)) {
    floor_t[r, ] <- timed(for (i in seq_len(k_floor)) floor_once()) / k_floor
    short_t[r] <- timed(run_sampler(X, y, 1))[["elapsed"]]
    long <- timed(own <- run_sampler(X, y, nsamp + 1))
    long_t[r] <- long[["elapsed"]]
    own_cpu[r] <- own / nsamp  # the sampling phase is nsamp iterations
  }
  elapsed_iter <- (median(long_t) - median(short_t)) / nsamp
  cpu_iter <- median(own_cpu)
  floor_med <- apply(floor_t, 2, median)
  rows[[length(rows) + 1]] <- data.frame(
    P = P, N = N, iterations = nsamp,
    cpu_iter = signif(cpu_iter, 4), cpu_floor = signif(floor_med[["cpu"]], 4),
    cpu_ratio = round(cpu_iter / floor_med[["cpu"]], 3),
    elapsed_iter = signif(elapsed_iter, 4), elapsed_floor = signif(floor_med[["elapsed"]], 4),
    elapsed_ratio = round(elapsed_iter / floor_med[["elapsed"]], 3))
}

info <- sessionInfo()
threads <- Sys.getenv("OPENBLAS_NUM_THREADS", unset = "unset (OpenBLAS default)")
cat("BLAS:  ", info$BLAS, "\nLAPACK:", info$LAPACK, "\nOPENBLAS_NUM_THREADS:", threads, "\n\n")
print(do.call(rbind, rows), row.names = FALSE, width = 200)
cat("\nseconds per sampler iteration (iter) over seconds of chol() + 2 backsolve() (floor);",
    "\ntarget ratio <= 1.5 at P = 400 and 800\n")
