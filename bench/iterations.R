# Seconds per 1000 iterations of the chain that bridge_reg() runs by default
# for the shape, against the unavoidable work of an iteration, with the
# kernels of the host entries (before; options(tarnwick.kernels = "exact"))
# and the fast kernels that bridge_reg() uses (after), in one process:
#   triangles (P <= N, the improved chain): the joint alpha-tau draw, sig2,
#     the boxes (u, omega), one sweep of the coefficients in their boxes
#     coordinate by coordinate and one rotated, the non-centred tau step.
#     Floor = one X'X b product and P truncated normal draws (rtnorm on
#     (-1, 1), mean 0.3, sd 0.5);
#   normals (P > N, the transport chain): the joint alpha-tau draw; the
#     collapsed scale step (the P lambdas, tilted stable draws; the kernel
#     X diag(1 / lambda) X' and its decomposition; twenty alternating slice
#     updates of tau and sig2 on it; the fast Gaussian coefficient draw on
#     the same kernel); the non-centred tau step; the transport move of
#     alpha and tau (three proposals); three sweeps of the coefficients
#     with their lambdas integrated out. Floor = one X X' product
#     (tcrossprod), the O(N^2 P) of the kernel.
# AR(1) designs, corr(x_j, x_k) = 0.5^|j - k|, ten non-zero coefficients,
# y = X b + N(0, 1); sig2, tau and alpha all sampled. Times are processor
# seconds on one BLAS thread: the chain's own clock of its sampling phase,
# and proc.time() around the floor; medians over interleaved repetitions.
# Not a test.
#
# The fast kernels over the floor (after_ratio), medians of 5 on a machine
# loaded beyond its cores: earlier = before the tridiagonal kernel and the
# angle bound of the tilted stable draws (transport chain without the
# coefficient sweeps); now = with them, and with the sweeps and the
# transport move as they are now:
#     N     P  chain     earlier  now  target
#   200   100  triangles     5.1  5.0       6
#  1000   400  triangles     5.5  5.3       6
#  2000  1000  triangles     6.2  5.6       6   (triangles: the same code)
#   100   500  normals      19.3 12.5       2
#   100 20000  normals      11.2  8.9       2
# The tridiagonal kernel took the P = 500 iteration from 2.9 to 2.4 ms,
# the angle bound (1.6 times faster lambdas at alpha = 0.155) to 2.1 ms,
# the chain then as it was. Where the time goes (perf, fast kernels).
# Triangles at P = 1000: the rotated sweep 60 % (its interval pass 37 %,
# the product z = tV beta 17 %), the boxes 15 %; forming z row by row
# inside the sweep, so that tV' is read once, measured no faster.
# Normals at P = 500 / 20000: the collapsed step 42 / 27 % (of which the
# lambdas 17 / 18 %), the transport move 29 / 37 % (one gamma quantile per
# small coefficient and proposal), the coefficient sweeps 26 / 31 %. The 2x
# target at P > N was set before the transport move and the sweeps joined
# the default chain; the collapsed step alone is about 5x / 2.4x its floor.
#   Rscript bench/iterations.R [library] [reps]
args <- commandArgs(trailingOnly = TRUE)
if (length(args) > 0 && nzchar(args[[1]])) library(Tarnwick, lib.loc = args[[1]]) else library(Tarnwick)
# One BLAS thread for the chains and the floors alike (OpenBLAS).
invisible(Tarnwick:::blas_threads(1L))
options(width = 200)
reps <- if (length(args) > 1) as.integer(args[[2]]) else 5L

sizes <- data.frame(N = c(200, 1000, 2000, 100, 100), P = c(100, 400, 1000, 500, 20000))
chain_secs <- 0.6  # rough length of the sampling phase of one timed run

design <- function(N, P, seed) {
  set.seed(seed)
  x <- matrix(rnorm(N * P), N, P)
  for (j in 2:P) x[, j] <- 0.5 * x[, j - 1] + sqrt(0.75) * x[, j]
  b <- replace(numeric(P), round(seq(P / 20, P, length.out = 10)),
               c(3, -2, 2.5, -3, 2, 1.5, -2, 3, -1.5, 2))
  y <- drop(x %*% b + rnorm(N))
  list(X = scale(x, scale = FALSE), y = y - mean(y))
}

# The chain bridge_reg() runs by default for this shape, through the chain
# entry; returns the processor seconds of its sampling phase per iteration.
chain_seconds <- function(d, nsamp, fast) {
  wide <- ncol(d$X) > nrow(d$X)
  settings <- list(family = "gaussian", mixture = if (wide) "normals" else "triangles",
                   chain = if (wide) "transport" else "improved", prior = c(1, 1, 2, 2, 1, 1),
                   known = c(0, 0, 0), nsamp = as.integer(nsamp), burn = 0L, ortho = FALSE,
                   niter = 0L, fast = FALSE, thin = 1L, keep_latent = FALSE,
                   build = if (wide) "wide" else "lean", fast_kernels = fast)
  invisible(capture.output(out <- .Call("bridge_chain_call", list(y = d$y, X = d$X), settings,
                                        PACKAGE = "Tarnwick")))
  out$runtime / nsamp
}

cpu <- function(expr) {
  t <- system.time(expr, gcFirst = FALSE)
  t[["user.self"]] + t[["sys.self"]]
}

floor_seconds <- function(d) {
  N <- nrow(d$X)
  P <- ncol(d$X)
  if (P > N) {
    once <- function() tcrossprod(d$X)
  } else {
    XX <- crossprod(d$X)
    b <- rnorm(P)
    once <- function() {
      XX %*% b
      rtnorm(P, mean = 0.3, sd = 0.5, left = -1, right = 1)
    }
  }
  t1 <- max(cpu(for (i in 1:5) once()) / 5, 1e-6)
  k <- max(5L, as.integer(ceiling(0.2 / t1)))
  cpu(for (i in seq_len(k)) once()) / k
}

rows <- list()
for (s in seq_len(nrow(sizes))) {
  N <- sizes$N[s]
  P <- sizes$P[s]
  d <- design(N, P, 100 + s)
  first <- chain_seconds(d, 3L, FALSE)
  nsamp <- max(10L, as.integer(round(chain_secs / first)))
  before <- after <- floors <- numeric(reps)
  for (r in seq_len(reps)) {
    before[r] <- chain_seconds(d, nsamp, FALSE)
    after[r] <- chain_seconds(d, nsamp, TRUE)
    floors[r] <- floor_seconds(d)
  }
  f <- median(floors)
  rows[[s]] <- data.frame(
    N = N, P = P, chain = if (P > N) "normals" else "triangles", iterations = nsamp,
    floor_s = signif(1000 * f, 3),
    before_s = signif(1000 * median(before), 3), before_ratio = round(median(before) / f, 1),
    after_s = signif(1000 * median(after), 3), after_ratio = round(median(after) / f, 1),
    speedup = round(median(before) / median(after), 2))
  cat(sprintf("done: N = %d, P = %d\n", N, P))
}
cat(sprintf("\nBLAS: %s; %s thread(s). Seconds per 1000 iterations (medians of %d); ratio = over floor.\n",
            sessionInfo()$BLAS, format(Tarnwick:::blas_threads()), reps))
cat("Targets: triangles at most 6x the floor at P <= N, normals at most 2x at P > N.\n")
print(do.call(rbind, rows), row.names = FALSE)
