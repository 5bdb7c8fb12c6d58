# Speed of the posterior mode by EM (bridge_EM), in one R process:
#   alpha = 0.5: direct solves against conjugate gradients, with the
#                iterations each path takes and the final active-set size;
#   alpha = 1:   bridge_EM against glmnet for the same lasso solution.
# Usage: Rscript bench/em.R [library where Tarnwick is installed]
# Times are medians of repeated elapsed times; compare ratios, not seconds.
args <- commandArgs(trailingOnly = TRUE)
lib <- if (length(args)) args[[1]] else NULL
library(Tarnwick, lib.loc = lib)
have_glmnet <- requireNamespace("glmnet", quietly = TRUE)

em <- function(X, y, tau, alpha, use_cg, max_iter = 100000L, tol = 1e-8,
               lambda_max = 1e8) {
  out <- .C("bridge_EM", beta = double(ncol(X)), y, X, tau, alpha, ncol(X), nrow(X),
            lambda_max, tol, max_iter = as.integer(max_iter), use_cg = use_cg,
            PACKAGE = "Tarnwick")
  list(beta = out$beta, work = out$max_iter)
}

median_time <- function(f, reps) {
  median(vapply(seq_len(reps), function(i) system.time(f())[["elapsed"]], 0))
}

# Iterations of a run: the smallest iteration limit that gives the same
# estimate and work count as the unlimited run.
iterations <- function(full, run) {
  same <- function(m) {
    r <- run(m)
    identical(r$work, full$work) && identical(r$beta, full$beta)
  }
  hi <- 1L
  while (!same(hi)) hi <- 2L * hi
  lo <- hi %/% 2L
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
reps <- c(9L, 5L, 3L)

tau <- 0.01
cat("bridge_EM at alpha = 0.5, tau =", tau, ", N = 2P, tol = 1e-8 (median seconds)\n")
cat(sprintf("%6s %10s %10s %12s %8s %8s %8s %8s\n", "P", "direct", "cg",
            "direct/cg", "it.dir", "it.cg", "active", "|diff|"))
for (s in seq_along(sizes)) {
  X <- data[[s]]$X
  y <- data[[s]]$y
  d <- em(X, y, tau, 0.5, FALSE)
  g <- em(X, y, tau, 0.5, TRUE)
  t_d <- median_time(function() em(X, y, tau, 0.5, FALSE), reps[s])
  t_g <- median_time(function() em(X, y, tau, 0.5, TRUE), reps[s])
  it_d <- iterations(d, function(m) em(X, y, tau, 0.5, FALSE, max_iter = m))
  it_g <- iterations(g, function(m) em(X, y, tau, 0.5, TRUE, max_iter = m))
  cat(sprintf("%6d %10.4f %10.4f %12.2f %8d %8d %8d %8.1e\n", sizes[s], t_d, t_g,
              t_d / t_g, it_d, it_g, sum(d$beta != 0), max(abs(d$beta - g$beta))))
}

if (have_glmnet) {
  cat("\nbridge_EM against glmnet at alpha = 1, tau =", tau, ", lambda = 1/(N tau)",
      "(median seconds)\n")
  cat(sprintf("%6s %10s %10s %10s %12s %12s %8s %8s\n", "P", "direct", "cg", "glmnet",
              "direct/glm", "cg/glm", "active", "|diff|"))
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
    t_d <- median_time(function() em(X, y, tau, 1, FALSE), reps[s])
    t_g <- median_time(function() em(X, y, tau, 1, TRUE), reps[s])
    t_n <- median_time(fit, reps[s])
    cat(sprintf("%6d %10.4f %10.4f %10.4f %12.2f %12.2f %8d %8.1e\n", sizes[s], t_d, t_g,
                t_n, t_d / t_n, t_g / t_n, sum(d$beta != 0), max(abs(d$beta - ref))))
  }
} else {
  cat("\nglmnet is not installed: the alpha = 1 comparison is skipped.\n")
}
