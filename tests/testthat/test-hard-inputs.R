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
