# Calls every entry of the package once or twice, small, under valgrind,
# including the error paths and an interrupted run.
library(Tarnwick)
C <- function(name, ...) .C(name, ..., PACKAGE = "Tarnwick", NAOK = TRUE)

interrupted <- function(expr) {
  setTimeLimit(elapsed = 1)
  on.exit(setTimeLimit())
  tryCatch(expr, interrupt = function(e) "interrupt", error = function(e) "error")
}

# The unwinding poll, interrupted with an owned object alive.
stopifnot(interrupted(C("host_poll_probe", 1e15)) == "interrupt")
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
# A sampler interrupted inside its loop, and an entry between elements.
set.seed(27)
stopifnot(interrupted(C("rrtgamma_rate", 0, 1e13, 1, 1e13, 1L)) == "interrupt")
stopifnot(interrupted(C("rrtgamma_rate", double(1e4), rep(1e8, 1e4), rep(1, 1e4), rep(1e8, 1e4), 10000L)) == "error")
# The posterior mode by both solvers, with a coefficient dropped on the way,
# and the two models that cannot be built.
set.seed(3)
em_X <- matrix(rnorm(60), 20, 3)
em_y <- drop(em_X %*% c(1, 0, -2) + rnorm(20))
for (use_cg in c(FALSE, TRUE))
  invisible(C("bridge_EM", double(3), em_y, em_X, 0.5, 0.5, 3L, 20L, 1e6, 1e-8, 200L, use_cg))
invisible(C("bridge_EM", double(3), double(0), double(0), 1, 0.5, 3L, 0L, 1e6, 1e-8, 10L, FALSE))
invisible(C("bridge_EM", double(0), c(1, 2), double(0), 1, 0.5, 0L, 2L, 1e6, 1e-8, 10L, TRUE))

# The triangle sampler: both drivers, every parameter sampled and all known,
# the error before the run (no samples), and an interrupted run.
X <- matrix(c(1, 0.4, -0.8, 1.2, 0.1, 0.8, 0.6, -0.5, 1, 0.3), 5, 2)
y <- c(1.3, 0.2, -0.9, 1.6, 0.5)
tri <- function(nsamp, burn, ortho, known = 0)
  C("bridge_regression", double(2 * nsamp), double(2 * nsamp), double(2 * nsamp),
    double(2 * nsamp), double(nsamp), double(nsamp), double(nsamp), y, X,
    2, 1, 2, 2, 1, 1, known, known, known, 2L, 5L, as.integer(nsamp), as.integer(burn),
    0, ortho, 1L, FALSE)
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
stopifnot(interrupted(tri(2, 2e9, TRUE)) == "interrupt")
invisible(tri(0, 2, FALSE))
stopifnot(interrupted(tri(2, 2e9, FALSE)) == "interrupt")

# The normal-mixture sampler, the same way.
stable <- function(nsamp, burn, ortho, known = 0)
  C("bridge_reg_stable", double(2 * nsamp), double(2 * nsamp), double(nsamp), double(nsamp),
    double(nsamp), y, X, 2, 1, 2, 2, 1, 1, known, known, known, 2L, 5L, as.integer(nsamp),
    as.integer(burn), 0, ortho)
for (ortho in c(FALSE, TRUE)) {
  invisible(stable(5, 3, ortho))
  invisible(stable(3, 2, ortho, known = 0.5))
  stopifnot(interrupted(stable(2, 2e9, ortho)) == "interrupt")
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
stopifnot(interrupted(fast(2, 2e9)) == "interrupt")
invisible(fast(0, 2))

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
  stopifnot(interrupted(logistic(2, 2e9, fast)) == "interrupt")
}
invisible(logistic(3, 2, Xl = matrix(0, 0, 2), yl = double(0)))

cat("memcheck script complete\n")
