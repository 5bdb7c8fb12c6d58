# The seconds of a fit with the chains on one BLAS thread (the default)
# against the BLAS's own thread count (option tarnwick.blas_threads = NA),
# in one R process: medians of interleaved repetitions, and their ratio.
# Then, at P = 2000, the whole fit (4 chains on 4 forked processes) with
# the set-up built once on the BLAS's own threads (the default) against the
# chains each building their model on their one thread (as before the
# set-up was shared), and the set-up alone on one thread and on the BLAS's
# own. Not a test.
#   Rscript bench/blas_threads.R [library] [--setup-only]
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
args <- commandArgs(trailingOnly = TRUE)
setup_only <- "--setup-only" %in% args
args <- setdiff(args, "--setup-only")
load_tarnwick(args[1])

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
for (name in if (setup_only) character() else names(designs)) {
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

# ---- The set-up of a fit at P = 2000 ------------------------------------

# A fit whose chains each build their model, as before the set-up was
# shared: chain_setup() gives none, and the chain entry builds it.
without_shared_setup <- function(expr) {
  with_replaced("chain_setup", function(job, family) NULL, expr)
}

whole_fit <- function(X, y, method, chain, shared) {
  fit <- function() {
    bridge_reg(X, y, method = method, chain = chain, nsamp = 100, burn = 20, chains = 4,
               cores = 4, seed = 1, prior = bridge_prior(sig2_shape = 1, sig2_scale = 1))
  }
  system.time(invisible(suppressWarnings(
    if (shared) fit() else without_shared_setup(fit()))))[["elapsed"]]
}

# The set-up alone, as the fit builds it (the design standardised, the build
# of draw_policy()), on n BLAS threads (NA: the BLAS's own).
setup_seconds <- function(X, y, method, chain, n) {
  job <- list(P = ncol(X), N = nrow(X) - 1L, method = method, chain = chain, ortho = FALSE)
  build <- Tarnwick:::draw_policy(job)$build
  Xs <- scale(X)
  ys <- y - mean(y)
  Tarnwick:::with_blas_threads(n, system.time({
    s <- .Call("bridge_setup_call", list(y = ys, X = Xs), build, PACKAGE = "Tarnwick")$setup
    .Call("bridge_setup_free_call", s, PACKAGE = "Tarnwick")
  })[["elapsed"]])
}

reps <- 3L
big <- list("N=1000 P=2000" = c(1000, 2000), "N=4000 P=2000" = c(4000, 2000))
runs <- list(c("triangles", "improved"), c("normals", "improved"), c("triangles", "original"))
load <- function() scan("/proc/loadavg", what = "", n = 1, quiet = TRUE)
cat(sprintf("\nWhole fits, 4 chains on 4 cores, nsamp 100, burn 20; load average %s at the start\n",
            load()))
cat(sprintf("%-14s %-20s %10s %10s %7s %12s %12s %7s\n", "design", "method", "per chain",
            "shared", "ratio", "set-up 1 thr", "set-up own", "ratio"))
for (name in names(big)) {
  set.seed(2)
  N <- big[[name]][1]
  P <- big[[name]][2]
  X <- matrix(rnorm(N * P), N)
  y <- drop(X[, 1:10] %*% rep(1, 10)) + rnorm(N)
  for (r in runs) {
    times <- replicate(reps, c(whole_fit(X, y, r[1], r[2], FALSE), whole_fit(X, y, r[1], r[2], TRUE),
                               setup_seconds(X, y, r[1], r[2], 1L),
                               setup_seconds(X, y, r[1], r[2], NA)))
    m <- apply(times, 1, stats::median)
    cat(sprintf("%-14s %-20s %9.2fs %9.2fs %7.2f %11.2fs %11.2fs %7.2f\n", name,
                paste(r, collapse = " "), m[1], m[2], m[2] / m[1], m[3], m[4], m[4] / m[3]))
  }
}
cat(sprintf("load average %s at the end\n", load()))
