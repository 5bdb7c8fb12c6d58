# Speed of the posterior mode by EM (bridge_EM), in one R process:
#   alpha = 0.5: direct solves against conjugate gradients, with the
#                iterations each path takes and the final active-set size,
#                for a strong penalty (a sparse mode) and a mild one;
#   alpha = 1:   bridge_EM against glmnet for the same lasso solution.
# Every bridge_EM call also builds the model (X'X, two symmetric
# eigen-decompositions, an SVD of X); "setup" is the time of a call that
# makes no EM iteration, and the "iter" ratio compares the times above it.
# Usage: Rscript bench/em.R [library where Tarnwick is installed]
# Times are medians of repeated elapsed times; compare ratios, not seconds.
# OpenBLAS threads make the figures jumpy on a busy machine; running with
# OPENBLAS_NUM_THREADS=1 gives steadier ones.
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
args <- bench_start()
have_glmnet <- requireNamespace("glmnet", quietly = TRUE)

em <- function(X, y, tau, alpha, use_cg, max_iter = 100000L, tol = 1e-8,
               lambda_max = 1e8) {
  # The CG path announces itself on every call; keep the table readable.
  capture.output(
    out <- .C("bridge_EM", beta = double(ncol(X)), y, X, tau, alpha, ncol(X), nrow(X),
              lambda_max, tol, max_iter = as.integer(max_iter), use_cg = use_cg,
              PACKAGE = "Tarnwick"))
  list(beta = out$beta, work = out$max_iter)
}

elapsed <- function(f) system.time(f())[["elapsed"]]

# Times the functions in turn, reps rounds, so that a busy spell of the
# machine falls on all of them; returns a reps x length(fs) matrix.
interleaved <- function(fs, reps) {
  t(vapply(seq_len(reps), function(i) vapply(fs, elapsed, 0), numeric(length(fs))))
}

# Iterations of a run: the smallest iteration limit that gives the same
# estimate and work count as the unlimited run.
iterations <- function(full, run) {
  same <- function(m) {
    r <- run(m)
    identical(r$work, full$work) && identical(r$beta, full$beta)
  }
  hi <- 32L
  while (!same(hi)) hi <- 2L * hi
  lo <- 0L
  while (hi - lo > 1L) {
    mid <- (lo + hi) %/% 2L
    if (same(mid)) hi <- mid else lo <- mid
  }
  hi
}

simulate <- function(P) {
  N <- 2L * P
  X <- matrix(rnorm(N * P), N, P)
  b <- c(rnorm(P %/% 10, sd = 2), rep(0, P - P %/% 10))
  list(X = X, y = drop(X %*% b + rnorm(N)))
}

set.seed(2024)
sizes <- c(100L, 400L, 1000L)
data <- lapply(sizes, simulate)
reps <- c(9L, 5L, 5L)
row <- "%6d %8.3f %8.3f %8.3f %9.2f %9.2f %7d %7d %6d %6d %8.1e\n"

for (tau in c(0.01, 1)) {
  cat(sprintf("\nbridge_EM at alpha = 0.5, tau = %g, N = 2P, tol = 1e-8 (median seconds)\n",
              tau))
  cat(sprintf("%6s %8s %8s %8s %9s %9s %7s %7s %6s %6s %8s\n", "P", "setup", "direct", "cg",
              "dir/cg", "iter d/c", "it.dir", "it.cg", "act.d", "act.c", "|diff|"))
  for (s in seq_along(sizes)) {
    X <- data[[s]]$X
    y <- data[[s]]$y
    run <- function(use_cg, max_iter = 100000L) em(X, y, tau, 0.5, use_cg, max_iter)
    d <- run(FALSE)
    g <- run(TRUE)
    times <- interleaved(list(function() run(FALSE, 0L), function() run(FALSE),
                              function() run(TRUE)), reps[s])
    it_d <- iterations(d, function(m) run(FALSE, m))
    it_g <- iterations(g, function(m) run(TRUE, m))
    # Ratios are medians of the ratios within a round.
    cat(sprintf(row, sizes[s], median(times[, 1]), median(times[, 2]), median(times[, 3]),
                median(times[, 2] / times[, 3]),
                median((times[, 2] - times[, 1]) / (times[, 3] - times[, 1])),
                it_d, it_g, sum(d$beta != 0), sum(g$beta != 0), max(abs(d$beta - g$beta))))
  }
}

if (have_glmnet) {
  tau <- 0.01
  cat(sprintf(paste("\nbridge_EM against glmnet at alpha = 1, tau = %g,",
                    "lambda = 1/(N tau) (median seconds)\n"), tau))
  cat(sprintf("%6s %8s %8s %8s %10s %10s %7s %8s\n", "P", "direct", "cg", "glmnet",
              "dir/glm", "cg/glm", "active", "|diff|"))
  for (s in seq_along(sizes)) {
    X <- data[[s]]$X
    y <- data[[s]]$y
    N <- nrow(X)
    fit <- function() {
      glmnet::glmnet(X, y, lambda = 1 / (N * tau), standardize = FALSE,
                     intercept = FALSE, thresh = 1e-12)
    }
    ref <- as.numeric(as.matrix(coef(fit())))[-1]
    d <- em(X, y, tau, 1, FALSE)
    times <- interleaved(list(function() em(X, y, tau, 1, FALSE),
                              function() em(X, y, tau, 1, TRUE), fit), reps[s])
    cat(sprintf("%6d %8.3f %8.3f %8.3f %10.1f %10.1f %7d %8.1e\n", sizes[s],
                median(times[, 1]), median(times[, 2]), median(times[, 3]),
                median(times[, 1] / times[, 3]), median(times[, 2] / times[, 3]),
                sum(d$beta != 0), max(abs(d$beta - ref))))
  }
} else {
  cat("\nglmnet is not installed: the alpha = 1 comparison is skipped.\n")
}
