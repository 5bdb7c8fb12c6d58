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
