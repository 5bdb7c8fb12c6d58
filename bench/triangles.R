# Seconds per iteration of the general mixture-of-triangles driver at
# P = 100, 200, 400, 800 (N = 2P, a correlated Gaussian design, sigma^2, tau
# and alpha all sampled), measured in one R process, and the log-log slope
# of the cost in P between the smallest and the largest P. A rotated sweep
# costs O(P^2); recomputing every inner product would make it O(P^3).
# Medians over interleaved repetitions. With a multi-threaded BLAS the
# driver's processor time (clock()) counts every thread, so the figures that
# matter are the elapsed ones. Not a test.
#   Rscript bench/triangles.R [library]
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
args <- bench_start()

Ps <- c(100L, 200L, 400L, 800L)
reps <- 5L
# About the same work per repetition at every P under O(P^2).
iterations <- setNames(as.integer(pmax(100, round(2000 * (100 / Ps)^2))), Ps)

set.seed(1)
designs <- lapply(Ps, function(P) {
  N <- 2L * P
  rho <- 0.5   # corr(x_j, x_k) = rho^|j - k|
  X <- matrix(rnorm(N * P), N, P)
  for (j in 2:P) X[, j] <- rho * X[, j - 1] + sqrt(1 - rho^2) * X[, j]
  beta <- c(rnorm(10), rep(0, P - 10))
  list(X = X, y = as.vector(X %*% beta + rnorm(N)), P = P, N = N)
})

run <- function(d, nsamp) {
  P <- d$P
  elapsed <- system.time(capture.output(out <- .C("bridge_regression",
    double(P * nsamp), double(P * nsamp), double(P * nsamp), double(P * nsamp),
    double(nsamp), double(nsamp), double(nsamp), d$y, d$X,
    2, 1, 2, 2, 1, 1, 0, 0, 0, P, d$N, as.integer(nsamp), 0L, runtime = 0,
    FALSE, 0L, FALSE, PACKAGE = "Tarnwick")))[["elapsed"]]
  c(elapsed = elapsed, processor = out$runtime)
}

# Per iteration: the elapsed time of a run of 3n + 1 samples less that of a
# run of n + 1 (building the model and starting the chain cancel), over 2n;
# and the driver's own processor time of its sampling phase, over 3n.
per_iteration <- function(d, n) {
  short <- run(d, n + 1L)
  long <- run(d, 3L * n + 1L)
  c(elapsed = (long[["elapsed"]] - short[["elapsed"]]) / (2 * n),
    processor = long[["processor"]] / (3 * n))
}

for (k in seq_along(Ps)) run(designs[[k]], 5L)  # warm up
elapsed <- processor <- matrix(NA_real_, reps, length(Ps), dimnames = list(NULL, Ps))
for (r in seq_len(reps))
  for (k in seq_along(Ps)) {
    t <- per_iteration(designs[[k]], iterations[[k]])
    elapsed[r, k] <- t[["elapsed"]]
    processor[r, k] <- t[["processor"]]
  }

med <- apply(elapsed, 2, median)
med_cpu <- apply(processor, 2, median)
slope <- function(m) log(m[[length(Ps)]] / m[[1]]) / log(Ps[length(Ps)] / Ps[1])
cat(sprintf("BLAS: %s\n", sessionInfo()$BLAS))
cat(sprintf("%-6s %-7s %-22s %-12s %s\n", "P", "iters", "elapsed sec/iteration", "ratio", "processor sec/iteration"))
for (k in seq_along(Ps))
  cat(sprintf("%-6d %-7d %-22.3e %-12.1f %.3e\n", Ps[k], iterations[[k]], med[[k]],
              med[[k]] / med[[1]], med_cpu[[k]]))
cat(sprintf("log-log slope of elapsed time, P = %d to %d: %.2f (target at most 2.3; O(P^3) gives about 3)\n",
            Ps[1], Ps[length(Ps)], slope(med)))
cat(sprintf("local slopes: %s\n", paste(sprintf("%.2f", diff(log(med)) / diff(log(Ps))), collapse = ", ")))
cat(sprintf("log-log slope of processor time: %.2f\n", slope(med_cpu)))
