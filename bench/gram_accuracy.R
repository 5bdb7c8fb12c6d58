# How much accuracy the lean model loses by decomposing X'X instead of X
# (the lean build for N >= 4 P): the normal-mixture chain from the lean
# build against the chain from the SVD of the standard build, same seed,
# for designs of growing condition number, and the least-squares residual
# sum of squares against R's QR. Past a condition number of 1e3 the lean
# build takes the SVD itself. Not a test.
#   Rscript bench/gram_accuracy.R [library]
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
args <- bench_start()

N <- 20000L
P <- 20L
chain <- function(X, y, build) {
  set.seed(2)
  settings <- list(family = "gaussian", mixture = "normals", chain = "original",
                   prior = c(1, 1, 2, 2, 1, 1), known = c(0, 0, 0), nsamp = 50L, burn = 10L,
                   ortho = FALSE, fast = FALSE, thin = 1L, keep_latent = FALSE, build = build)
  capture.output(out <- .Call("bridge_chain_call", list(y = y, X = X), settings,
                              PACKAGE = "Tarnwick"))
  out
}
cat(sprintf("N = %d, P = %d\n\n", N, P))
cat(sprintf("%12s %22s %22s %22s\n", "condition", "max rel. diff. beta", "max rel. diff. sig2",
            "rel. error of rss"))
for (condition in c(1, 10, 1e2, 5e2, 1e3, 2e3, 1e4)) {
  set.seed(1)
  Q <- qr.Q(qr(matrix(rnorm(N * P), N, P)))
  V <- qr.Q(qr(matrix(rnorm(P * P), P, P)))
  d <- exp(seq(0, log(condition), length.out = P))
  X <- Q %*% (d * t(V)) * sqrt(N)
  y <- drop(X %*% rnorm(P)) / sqrt(N) + rnorm(N)
  lean <- chain(X, y, "lean")
  standard <- chain(X, y, "standard")
  rss <- sum(qr.resid(qr(X), y)^2)
  lean_rss <- .Call("residual_check_call", y, X, PACKAGE = "Tarnwick")[1]
  cat(sprintf("%12g %22.2e %22.2e %22.2e\n", condition,
              max(abs(lean$beta - standard$beta)) / max(abs(standard$beta)),
              max(abs(lean$sig2 - standard$sig2) / standard$sig2),
              abs(lean_rss - rss) / rss))
}
