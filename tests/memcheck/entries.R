# Calls every entry of the package once or twice, small, under valgrind,
# including the error paths and an interrupted run.
library(Tarnwick)
C <- function(name, ...) .C(name, ..., PACKAGE = "Tarnwick", NAOK = TRUE)

# A call stopped by a time limit, which must reach R as the time-limit error.
interrupted <- function(expr) {
  setTimeLimit(elapsed = 1)
  on.exit(setTimeLimit())
  tryCatch(expr, interrupt = function(e) "interrupt", error = function(e) {
    if (grepl("reached elapsed time limit", conditionMessage(e))) "time limit" else "error"
  })
}

# The unwinding poll, interrupted with an owned object alive (the test
# probes of the build that tools/test installs, TARNWICK_PROBES=1).
stopifnot(interrupted(C("host_poll_probe", 1e15)) == "time limit")
stopifnot(C("host_probe_live", 0L)[[1]] == 0L)
# The variate entries, with bad parameters among the good ones.
set.seed(1)
invisible(C("rtexpon_rate_left", double(3), c(0, 1, 2), c(1, -1, 2), 3L))
invisible(C("rtexpon_rate_both", double(3), c(0, 3, 1), c(1, 2, 2), c(1, 1, 0), 3L))
invisible(C("rtexpon_rate", double(3), c(0, NaN, 1), c(Inf, 1, 2), c(1, 1, 1), 3L))
invisible(C("rtnorm_left", double(3), c(-1, 3, Inf), rep(0, 3), rep(1, 3), 3L))
invisible(C("rtnorm_both", double(3), c(-1, 5, 1), c(1, 5.1, 0.5), rep(0, 3), rep(1, 3), 3L))
invisible(C("rtnorm", double(4), c(-Inf, 0, NA, 2), c(Inf, 1, 1, Inf), rep(0, 4), rep(1, 4), 4L))
invisible(C("rrtgamma_rate", double(3), c(2, 2, 0.5), c(1, 1, 3), c(10, 1.5, 0.2), 3L))
invisible(C("retstable_LD", double(4), c(0.5, 0.5, 1, 0.5), c(1, 3, 2, 1), c(0, 1, 1, -1), 4L))
invisible(C("rpolya_gamma", double(4), c(1, 2, 1.5, 1), c(0, -3, 1, Inf), 4L))
C("mytest", 0L, 0)
# A sampler stopped inside its loop (its mixture sum, at the sum's second
# poll), and an entry between elements (at its fifth), by the armed poll:
# both would end within seconds.
stopped_at_poll <- function(expr, poll) {
  C("host_arm_poll", poll, 0L, "stopped at the armed poll")
  on.exit(C("host_arm_poll", 0, 0L, ""))
  tryCatch({
    force(expr)
    "no condition"
  }, error = function(e) conditionMessage(e))
}
set.seed(27)
stopifnot(stopped_at_poll(C("rrtgamma_rate", 0, 5e13, 1, 5e13, 1L), 3) ==
          "stopped at the armed poll")
stopifnot(stopped_at_poll(C("rrtgamma_rate", double(10), rep(1e8, 10), rep(1, 10), rep(1e8, 10),
                            10L), 5) == "stopped at the armed poll")
# The posterior mode by both solvers, with a coefficient dropped on the way,
# and the two models that cannot be built.
set.seed(3)
em_X <- matrix(rnorm(60), 20, 3)
em_y <- drop(em_X %*% c(1, 0, -2) + rnorm(20))
for (use_cg in c(FALSE, TRUE))
  invisible(C("bridge_EM", double(3), em_y, em_X, 0.5, 0.5, 3L, 20L, 1e6, 1e-8, 200L, use_cg))
invisible(C("bridge_EM", double(3), double(0), double(0), 1, 0.5, 3L, 0L, 1e6, 1e-8, 10L, FALSE))
invisible(C("bridge_EM", double(0), c(1, 2), double(0), 1, 0.5, 0L, 2L, 1e6, 1e-8, 10L, TRUE))
# EM stopped between iterations (a tolerance it cannot reach), by both
# solvers, and inside conjugate gradients on a system large enough that
# they poll between their own iterations.
set.seed(4)
long_X <- matrix(rnorm(200 * 100), 200, 100)
long_y <- drop(long_X[, 1:5] %*% rep(2, 5) + rnorm(200))
for (use_cg in c(FALSE, TRUE))
  stopifnot(interrupted(C("bridge_EM", double(100), long_y, long_X, 1, 0.5, 100L, 200L, Inf,
                          5e-324, 100000000L, use_cg)) == "time limit")
cg_X <- diag(sqrt(seq_len(400)))
stopifnot(interrupted(C("bridge_EM", double(400), rnorm(400), cg_X, 1e3, 0.5, 400L, 400L, Inf,
                        5e-324, 100000000L, TRUE)) == "time limit")
# The mode path by coordinate descent: Gram and residual storage, the
# lasso's screening, weights, a refused argument and an interrupted run.
cd_path <- function(X, y, lambda, alpha, tol = 1e-10, max_pass = 1000L, weights = NULL,
                    start = NULL)
  .Call("bridge_path_call", X, y, lambda, alpha, tol, max_pass, weights, start,
        PACKAGE = "Tarnwick")
for (alpha in c(0.5, 1, 1.5))
  invisible(cd_path(em_X, em_y, c(10, 1, 0.1), alpha, weights = if (alpha > 1) runif(20),
                    start = if (alpha < 1) rep(0.1, ncol(em_X))))
# Gram columns formed in a block, then all at once.
wide_gram <- matrix(rnorm(60 * 30), 60)
invisible(cd_path(wide_gram, rnorm(60), 10^seq(1, -3, length.out = 20), 1))
# The logistic path, from the intercept-only fit and from a start.
logistic_path <- function(X, y, lambda, alpha, start = NULL)
  .Call("bridge_logistic_path_call", X, y, rep(1, length(y)), lambda, alpha, 1e-10, 1000L, 50L,
        start, PACKAGE = "Tarnwick")
binary <- as.double(em_y > median(em_y))
invisible(logistic_path(em_X, binary, c(2, 0.5, 0.1), 1))
invisible(logistic_path(em_X, binary, c(2, 0.5), 0.5, start = rep(0.1, ncol(em_X) + 1)))
invisible(cd_path(t(em_X[1:3, ]), em_y[1:3], c(5, 0.5), 1))
stopifnot(inherits(try(cd_path(em_X, em_y[-1], 1, 1), silent = TRUE), "try-error"))
set.seed(4)
big_X <- matrix(rnorm(40 * 3000), 40)
stopifnot(interrupted(cd_path(big_X, rnorm(40), 10^seq(1, -12, length.out = 400), 0.5,
                              tol = 1e-300, max_pass = 1000000L)) == "time limit")

# The triangle sampler: both drivers, every parameter sampled and all known,
# the error before the run (no samples), and an interrupted run.
X <- matrix(c(1, 0.4, -0.8, 1.2, 0.1, 0.8, 0.6, -0.5, 1, 0.3), 5, 2)
y <- c(1.3, 0.2, -0.9, 1.6, 0.5)
tri <- function(nsamp, burn, ortho, known = 0, niter = 1L)
  C("bridge_regression", double(2 * nsamp), double(2 * nsamp), double(2 * nsamp),
    double(2 * nsamp), double(nsamp), double(nsamp), double(nsamp), y, X,
    2, 1, 2, 2, 1, 1, known, known, known, 2L, 5L, as.integer(nsamp), as.integer(burn),
    0, ortho, as.integer(niter), FALSE)
for (ortho in c(FALSE, TRUE)) {
  invisible(tri(5, 3, ortho))
  invisible(tri(3, 2, ortho, known = 0.5))
}
# Designs from which no model can be built (no rows, no columns), the
# orthogonal driver interrupted, and a sampled parameter whose draws go
# non-finite on a finite but extreme response.
tri_on <- function(X, y, ortho, nsamp = 3L)
  C("bridge_regression", double(ncol(X) * nsamp), double(ncol(X) * nsamp),
    double(ncol(X) * nsamp), double(ncol(X) * nsamp), double(nsamp), double(nsamp),
    double(nsamp), y, X, 2, 1, 2, 2, 1, 1, 0, 0, 0, ncol(X), nrow(X), nsamp, 2L, 0, ortho,
    1L, FALSE)
for (ortho in c(FALSE, TRUE)) {
  invisible(tri_on(matrix(0, 0, 2), double(0), ortho))
  invisible(tri_on(matrix(0, 5, 0), y, ortho))
  invisible(tri_on(X, y * 1e300, ortho))
}
stopifnot(interrupted(tri(2, 2e9, TRUE)) == "time limit")
invisible(tri(0, 2, FALSE))
stopifnot(interrupted(tri(2, 2e9, FALSE)) == "time limit")
# Stopped inside one iteration, among its coefficient sweeps.
stopifnot(interrupted(tri(2, 0, FALSE, niter = 2e9)) == "time limit")

# The normal-mixture sampler, the same way.
stable <- function(nsamp, burn, ortho, known = 0)
  C("bridge_reg_stable", double(2 * nsamp), double(2 * nsamp), double(nsamp), double(nsamp),
    double(nsamp), y, X, 2, 1, 2, 2, 1, 1, known, known, known, 2L, 5L, as.integer(nsamp),
    as.integer(burn), 0, ortho)
for (ortho in c(FALSE, TRUE)) {
  invisible(stable(5, 3, ortho))
  invisible(stable(3, 2, ortho, known = 0.5))
  stopifnot(interrupted(stable(2, 2e9, ortho)) == "time limit")
}
invisible(stable(0, 2, FALSE))
stable_on <- function(X, y, ortho, nsamp = 3L)
  C("bridge_reg_stable", double(ncol(X) * nsamp), double(ncol(X) * nsamp), double(nsamp),
    double(nsamp), double(nsamp), y, X, 2, 1, 2, 2, 1, 1, 0, 0, 0, ncol(X), nrow(X), nsamp,
    2L, 0, ortho)
for (ortho in c(FALSE, TRUE)) {
  invisible(stable_on(matrix(0, 0, 2), double(0), ortho))
  invisible(stable_on(matrix(0, 5, 0), y, ortho))
  invisible(stable_on(X, y * 1e300, ortho))
}
# A design with an infinity, which the decompositions refuse, through both
# samplers and EM.
X_inf <- X
X_inf[3] <- Inf
invisible(tri_on(X_inf, y, FALSE))
invisible(stable_on(X_inf, y, FALSE))
invisible(C("bridge_EM", double(2), y, X_inf, 1, 0.5, 2L, 5L, 1e6, 1e-8, 10L, FALSE))

# Its entry with the O(N^2 P) coefficient draw, also with more predictors
# than observations.
fast <- function(nsamp, burn, known = 0, Xf = X, yf = y)
  C("bridge_reg_stable_fast", double(ncol(Xf) * nsamp), double(ncol(Xf) * nsamp), double(nsamp),
    double(nsamp), double(nsamp), yf, Xf, 2, 1, 2, 2, 1, 1, known, known, known,
    as.integer(ncol(Xf)), as.integer(nrow(Xf)), as.integer(nsamp), as.integer(burn), 0, FALSE)
invisible(fast(5, 3))
invisible(fast(3, 2, known = 0.5))
invisible(fast(4, 2, Xf = matrix(c(1, 0.5, -1, 2, 0.3, 1, -0.2, 0.7), 2), yf = c(1, -0.5)))
stopifnot(interrupted(fast(2, 2e9)) == "time limit")
invisible(fast(0, 2))

# The .Call entries of the R layer: both samplers with every driver, kept
# and dropped latents, thinning, an error raised inside the body (which
# must free what the body made), and an interrupted run.
Xm <- X + 0
prior <- c(2, 1, 2, 2, 1, 1)
# The chain entry for the linear model with niter 1.
chain_call <- function(mixture, chain, nsamp, burn, ortho, fast, thin, keep, Xc, yc, build,
                       resume = NULL)
  .Call("bridge_chain_call", list(y = yc, X = Xc),
        list(family = "gaussian", mixture = mixture, chain = chain, prior = prior,
             known = c(0, 0, 0), nsamp = as.integer(nsamp), burn = as.integer(burn),
             ortho = ortho, niter = 1L, fast = fast, thin = thin, keep_latent = keep,
             build = build, resume = resume), PACKAGE = "Tarnwick")
tri_call <- function(nsamp, burn, ortho, thin = 1L, keep = TRUE, Xc = Xm, yc = y,
                     build = "lean")
  chain_call("triangles", "original", nsamp, burn, ortho, FALSE, thin, keep, Xc, yc, build)
stable_call <- function(nsamp, burn, ortho, fast = FALSE, thin = 1L, keep = TRUE, Xc = Xm,
                        yc = y, build = "lean")
  chain_call("normals", "original", nsamp, burn, ortho, fast, thin, keep, Xc, yc, build)
for (ortho in c(FALSE, TRUE)) {
  invisible(tri_call(4, 2, ortho, thin = 2L, keep = FALSE))
  invisible(stable_call(4, 2, ortho, thin = 2L, keep = FALSE))
  stopifnot(interrupted(tri_call(2, 2e9, ortho)) == "time limit")
  stopifnot(interrupted(stable_call(2, 2e9, ortho)) == "time limit")
}
invisible(stable_call(3, 2, FALSE, fast = TRUE))
# The improved chains' calls, the same way.
improved_tri_call <- function(nsamp, burn, ortho, thin = 1L, keep = TRUE, build = "lean",
                              Xc = Xm, yc = y)
  chain_call("triangles", "improved", nsamp, burn, ortho, FALSE, thin, keep, Xc, yc, build)
improved_stable_call <- function(nsamp, burn, ortho, thin = 1L, keep = TRUE, Xc = Xm, yc = y,
                                 build = "lean")
  chain_call("normals", "improved", nsamp, burn, ortho, FALSE, thin, keep, Xc, yc, build)
for (ortho in c(FALSE, TRUE)) {
  invisible(improved_tri_call(4, 2, ortho, thin = 2L, keep = FALSE))
  invisible(improved_stable_call(4, 2, ortho, thin = 2L, keep = FALSE))
  stopifnot(interrupted(improved_tri_call(2, 2e9, ortho)) == "time limit")
  stopifnot(interrupted(improved_stable_call(2, 2e9, ortho)) == "time limit")
}
invisible(improved_tri_call(3, 2, FALSE, build = "standard"))
# A chain continued from the state of another, and a state that does not fit.
first <- chain_call("triangles", "improved", 3, 2, FALSE, FALSE, 1L, FALSE, Xm, y, "lean")
invisible(chain_call("triangles", "improved", 3, 0, FALSE, FALSE, 1L, FALSE, Xm, y, "lean",
                     resume = attr(first, "state")))
stopifnot(interrupted(chain_call("normals", "improved", 3, 0, FALSE, FALSE, 1L, FALSE, Xm, y,
                                 "lean", resume = attr(first, "state"))) == "error")
invisible(improved_stable_call(3, 2, FALSE, Xc = matrix(c(1, 0.5, -1, 2, 0.3, 1, -0.2, 0.7), 2),
                               yc = c(1, -0.5), build = "wide"))
# The triangle chain on the wide build: sweeps from the rows, the start by
# conjugate gradients, and by the eigen-decomposition of X X' when a row
# repeats.
wide_X <- matrix(c(1, 0.5, -1, 2, 0.3, 1, -0.2, 0.7, 0.4, -1.1, 0.6, 0.2), 3)
for (rows in list(1:3, c(1:3, 1)))
  invisible(improved_tri_call(3, 2, FALSE, build = "wide", Xc = wide_X[rows, ],
                              yc = c(1, -0.5, 0.8, 0.2)[seq_along(rows)]))
stopifnot(interrupted(improved_tri_call(0, 2, FALSE)) == "error")
stopifnot(interrupted(improved_stable_call(3, 2, FALSE, build = "tall")) == "error")
for (build in c("standard", "wide"))
  invisible(stable_call(3, 2, FALSE, fast = TRUE, Xc = matrix(c(1, 0.5, -1, 2, 0.3, 1, -0.2, 0.7), 2),
                        yc = c(1, -0.5), build = build))
invisible(tri_call(3, 2, FALSE, build = "standard"))
# A tall design, whose lean model comes from X'X, and the EM on it.
X_tall <- matrix(rnorm(200), 40, 5)
y_tall <- drop(X_tall %*% c(1, 0, 0, -1, 0.5)) + rnorm(40)
invisible(tri_call(3, 2, FALSE, Xc = X_tall, yc = y_tall))
invisible(stable_call(3, 2, FALSE, Xc = X_tall, yc = y_tall))
invisible(.Call("bridge_em_call", y_tall, X_tall, 0.1, 0.5, 1e3, 1e-8, 200L, FALSE, "lean",
                PACKAGE = "Tarnwick"))
stopifnot(interrupted(stable_call(2, 2e9, FALSE, fast = TRUE)) == "time limit")
stopifnot(interrupted(tri_call(0, 2, FALSE)) == "error")
stopifnot(interrupted(tri_call(3, 2, FALSE, thin = 0L)) == "error")
stopifnot(interrupted(stable_call(3, 2, FALSE, Xc = as.vector(Xm))) == "error")
invisible(.Call("bridge_em_call", em_y, em_X, 0.5, 0.5, 1e6, 1e-8, 200L, TRUE, "lean", PACKAGE = "Tarnwick"))
stopifnot(interrupted(.Call("bridge_em_call", em_y, em_X, 0.5, 0.5, 1e6, 1e-8, 200L, NA, "lean",
                            PACKAGE = "Tarnwick")) == "error")

# The variate functions through their .Call entries: invalid elements,
# recycling, a parameter that is not numeric, and an interrupt between
# elements.
set.seed(5)
invisible(suppressWarnings(rtnorm(6, mean = c(0, NA, 1), sd = c(1, -1, 0, 2), left = c(-Inf, 1, 2))))
invisible(suppressWarnings(rtexp(4, rate = c(1, -1), left = c(0, 1, Inf, 2), right = c(Inf, 3))))
invisible(suppressWarnings(rrtgamma(3, shape = c(2, 0, 0.5), right = c(1, 1, 0.2))))
invisible(suppressWarnings(retstable(3, alpha = c(0.5, 2, 0.7), h = c(0, 1, NA))))
stopifnot(interrupted(.Call("rtnorm_call", 2L, "a", 1, 0, 1, PACKAGE = "Tarnwick")) == "error")
stopifnot(interrupted(rrtgamma(1e5, 1e8, 1, 1e8)) == "time limit")

# The design checks and standardisation, and the least-squares residual.
invisible(.Call("design_scan_call", c(1, Inf, -3), PACKAGE = "Tarnwick"))
invisible(.Call("column_moments_call", X_tall, TRUE, PACKAGE = "Tarnwick"))
invisible(.Call("scale_columns_call", X_tall, rep(0.1, 5), rep(2, 5), NULL, PACKAGE = "Tarnwick"))
invisible(.Call("scale_columns_call", X_tall, rep(0.1, 5), rep(1, 5), 0.3, PACKAGE = "Tarnwick"))
invisible(.Call("residual_check_call", y_tall, X_tall, NULL, PACKAGE = "Tarnwick"))
# The spectrum behind the ridge estimate of sigma^2, from X'X and from XX'.
invisible(.Call("ridge_spectrum_call", X_tall, y_tall, PACKAGE = "Tarnwick"))
invisible(.Call("ridge_spectrum_call", t(X_tall), y_tall[1:5], PACKAGE = "Tarnwick"))
stopifnot(interrupted(.Call("scale_columns_call", X_tall, 1, 1, NULL, PACKAGE = "Tarnwick")) == "error")

# The BLAS thread count: read, set and restored; a negative count refused.
threads <- .Call("blas_threads_call", 0L, PACKAGE = "Tarnwick")$threads
if (!is.na(threads)) {
  invisible(.Call("blas_threads_call", 1L, PACKAGE = "Tarnwick"))
  invisible(.Call("blas_threads_call", threads, PACKAGE = "Tarnwick"))
}
stopifnot(interrupted(.Call("blas_threads_call", -1L, PACKAGE = "Tarnwick")) == "error")

# The logistic sampler: both coefficient draws, with and without the
# intercept, held values, binomial counts, P > N, an empty design and an
# interrupted burn-in.
logit_y <- c(1, 0, 1, 1, 0)
logistic <- function(nsamp, burn, fast = FALSE, intercept = TRUE, known = 0, Xl = X,
                     yl = logit_y, nl = rep(1, length(yl)))
  C("bridge_reg_logistic", double(ncol(Xl) * nsamp), double(nsamp), double(ncol(Xl) * nsamp),
    double(nsamp), double(nsamp), yl, nl, Xl, 2, 2, 1, 1, known, known,
    as.integer(ncol(Xl)), as.integer(nrow(Xl)), as.integer(nsamp), as.integer(burn), 0,
    intercept, fast)
for (fast in c(FALSE, TRUE)) {
  invisible(logistic(5, 3, fast))
  invisible(logistic(3, 2, fast, intercept = FALSE, known = 0.5))
  invisible(logistic(3, 2, fast, yl = c(2, 0, 3, 1, 0), nl = c(3, 0, 3, 2, 1)))
  invisible(logistic(3, 2, fast, Xl = matrix(c(1, 0.5, -1, 2, 0.3, 1, -0.2, 0.7), 2),
                     yl = c(1, 0)))
  stopifnot(interrupted(logistic(2, 2e9, fast)) == "time limit")
}
invisible(logistic(3, 2, Xl = matrix(0, 0, 2), yl = double(0)))
# Its .Call entry: thinned, latents dropped, the wide build for P > N, an
# error inside the driver and an interrupted burn-in.
logistic_call <- function(nsamp, burn, fast = FALSE, thin = 1L, keep = TRUE, Xl = Xm,
                          yl = logit_y, build = "lean")
  .Call("bridge_chain_call", list(y = yl, X = Xl, n = rep(1, length(yl))),
        list(family = "binomial", mixture = "normals", prior = c(2, 2, 1, 1), known = c(0, 0),
             nsamp = as.integer(nsamp), burn = as.integer(burn), intercept = TRUE, fast = fast,
             thin = thin, keep_latent = keep, build = build), PACKAGE = "Tarnwick")
for (fast in c(FALSE, TRUE)) {
  invisible(logistic_call(4, 2, fast, thin = 2L, keep = FALSE))
  stopifnot(interrupted(logistic_call(2, 2e9, fast)) == "time limit")
}
invisible(logistic_call(3, 2, TRUE, Xl = matrix(c(1, 0.5, -1, 2, 0.3, 1, -0.2, 0.7), 2),
                        yl = c(1, 0), build = "wide"))
stopifnot(interrupted(logistic_call(0, 2)) == "error")
stopifnot(interrupted(logistic_call(3, 2, yl = logit_y[-1])) == "error")

cat("memcheck script complete\n")
