# Numerically hard but valid input: the chains must start where the data
# are and must move.

# N < P: X'X cannot be solved, so a zero start would put the first tau draw
# (nu ~ Gamma(P / alpha + nu_shape, nu_rate)) near P^-2, where the triangle
# boxes grow by a small factor per iteration and the chain stays at zero
# for thousands of iterations with sigma^2 at the variance of y.
test_that("a chain on a design with N < P starts at the minimum-norm solution and leaves zero", {
  set.seed(11)
  N <- 10
  P <- 30
  X <- matrix(rnorm(N * P), N)
  y <- drop(X %*% c(3, -2, 2, rep(0, P - 3)) + rnorm(N))
  s <- svd(X)
  min_norm <- drop(s$v %*% (crossprod(s$u, y) / s$d))

  set.seed(1)
  console <- capture.output(chain <- triangles(X, y, nsamp = 300, quiet = FALSE))
  expect_true(any(grepl("X'X is singular", console)))
  expect_equal(chain$beta[, 1], min_norm, tolerance = 1e-8)
  late <- 201:300
  # A chain held near zero has max |beta_j| about 1e-3 and sigma^2 near
  # var(y) (about 15 here); the posterior has coefficients of size 1 to 3
  # and sigma^2 below 1.
  expect_gt(median(apply(abs(chain$beta[, late]), 2, max)), 0.5)
  expect_lt(median(chain$sig2[late]), 2)
})

# A column of zeros is orthogonal to every other, but the orthogonal
# coordinate draw divided 0 by 0 for it and every draw after was NaN.
# Its coefficient's posterior is the prior, E|beta| = tau Gamma(2/alpha) / Gamma(1/alpha).
test_that("the orthogonal triangle sampler draws a zero column's coefficient from the prior", {
  set.seed(12)
  X <- cbind(c(1, -1, 1, -1, 2, -2), 0, c(1, 1, -1, -1, 0, 0))
  y <- c(1.2, -0.7, 0.4, -1.1, 2.3, -1.9)
  set.seed(2)
  chain <- triangles(X, y, nsamp = 6000, burn = 100, ortho = TRUE, tau_true = 1,
                     alpha_true = 0.5)
  expect_true(all(is.finite(chain$beta)))
  s <- chain_summary(abs(chain$beta[2, ]))
  expect_lt(abs(s[["mean"]] - gamma(4) / gamma(2)), 5 * s[["se"]])
})

# The EM weight c_w |b|^(alpha - 2) with c_w = alpha tau^(2 - alpha) and its
# ridge scale tau^-2 under- and overflow at extreme tau: a tiny tau gave
# inf * 0 on the diagonal (NaN estimates), a huge one infinite weights that
# dropped every coefficient even under an infinite ceiling. The mode given a
# tiny tau is 0, given a huge one least squares.
test_that("EM at extreme tau gives zeros and least squares, not NaN and zeros", {
  set.seed(13)
  X <- matrix(rnorm(60), 20, 3)
  y <- drop(X %*% c(1, -1, 0.5) + rnorm(20))
  ls <- unname(qr.solve(X, y))
  cases <- data.frame(tau = c(1e-300, 1e-300, 1e300, 1e300), use_cg = c(FALSE, TRUE, FALSE, TRUE))
  for (i in seq_len(nrow(cases))) {
    c <- cases[i, ]
    capture.output(out <- .C("bridge_EM", beta = double(3), y, X, c$tau, 0.5, 3L, 20L, Inf,
                             1e-10, 200L, c$use_cg, PACKAGE = "Tarnwick", NAOK = TRUE))
    expected <- if (c$tau < 1) c(0, 0, 0) else ls
    expect_equal(out$beta, expected, tolerance = 1e-6, label = sprintf("row %d", i))
  }
  # Through the R function, whose ceiling is on the ridge weight itself: a
  # weak prior (large tau) gives least squares, as lm() does.
  fit <- bridge_mode(X, y, tau = 1e10, intercept = FALSE, standardize = FALSE)
  expect_equal(unname(coef(fit)), unname(coef(lm(y ~ X - 1))), tolerance = 1e-6)
})

test_that("a fixed tau that overflows (beta / tau)^2 is refused, a tiny one that does not samples", {
  set.seed(14)
  x <- matrix(rnorm(90), 30)
  y <- drop(x %*% c(1, -1, 0) + rnorm(30))
  for (method in c("triangles", "normals")) {
    expect_error(bridge_reg(x, y, tau = 1e-200, nsamp = 20, burn = 5, seed = 1, method = method),
                 "fixed 'tau' below 1e-100")
    fit <- unconverged_ok(bridge_reg(x, y, tau = 1e-20, nsamp = 50, burn = 10, seed = 1,
                                     method = method))
    expect_true(all(is.finite(fit$draws$beta)), label = method)
  }
})
