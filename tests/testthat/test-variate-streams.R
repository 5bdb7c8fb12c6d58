# With a fixed seed each entry's output equals the same formula computed by
# R from its own generators: this pins which variates are drawn, in which
# parameterisation and in which order.

test_that("truncated exponential entries draw R's exponentials and uniforms", {
  n <- 50
  left <- seq(-2, 3, length.out = n)
  rate <- seq(0.5, 4, length.out = n)
  right <- left + seq(0.1, 5, length.out = n)

  set.seed(21)
  x <- draw_entry("rtexpon_rate_left", n, left, rate)
  set.seed(21)
  expect_equal(x, left + rexp(n, rate), tolerance = 1e-14)

  set.seed(22)
  x <- draw_entry("rtexpon_rate_both", n, left, right, rate)
  set.seed(22)
  u <- runif(n)
  expect_equal(x, left - log(1 - (1 - exp((left - right) * rate)) * u) / rate,
               tolerance = 1e-13)

  # rtexpon_rate picks the one- or two-sided form by whether right is finite.
  right2 <- ifelse(seq_len(n) %% 2 == 0, Inf, right)
  right2[5] <- -Inf
  set.seed(23)
  x <- draw_entry("rtexpon_rate", n, left, right2, rate)
  set.seed(23)
  expected <- numeric(n)
  for (i in seq_len(n)) {
    expected[i] <- if (is.finite(right2[i])) {
      left[i] - log(1 - (1 - exp((left[i] - right2[i]) * rate[i])) * runif(1)) / rate[i]
    } else {
      left[i] + rexp(1, rate[i])
    }
  }
  expect_equal(x, expected, tolerance = 1e-13)
})

test_that("at rate 0 the two-sided truncated exponential is R's uniform", {
  # The limit of the truncated exponential as the rate goes to 0; the
  # inversion formula itself would give 0/0.
  set.seed(24)
  x <- draw_entry("rtexpon_rate_both", 20, -1, 2, 0)
  set.seed(24)
  expect_equal(x, runif(20, -1, 2))
  # A tiny rate is the uniform to first order, not a pile-up at left.
  set.seed(24)
  x <- draw_entry("rtexpon_rate_both", 20, -1, 2, 1e-18)
  set.seed(24)
  expect_equal(x, runif(20, -1, 2), tolerance = 1e-12)
})

test_that("truncated normal entries draw R's normals and uniforms in order", {
  # Both bounds infinite: R's rnorm with mean mu and sd.
  set.seed(25)
  x <- draw_entry("rtnorm", 30, -Inf, Inf, 1.5, 2)
  set.seed(25)
  expect_equal(x, rnorm(30, 1.5, 2))

  # Left bound below the mean: the first rnorm draw above the bound.
  first_above <- function(z) repeat { x <- rnorm(1); if (x > z) return(x) }
  set.seed(26)
  x <- draw_entry("rtnorm_left", 30, 0.5, 1, 2)
  set.seed(26)
  expect_equal(x, 2 * replicate(30, first_above(-0.25)) + 1)

  # Central interval narrower than sqrt(2 pi): a uniform proposal, then a
  # uniform for the acceptance test.
  central <- function() repeat {
    x <- runif(1, -1, 1)
    if (exp(-x^2 / 2) > runif(1)) return(x)
  }
  set.seed(27)
  x <- draw_entry("rtnorm_both", 30, -1, 1, 0, 1)
  set.seed(27)
  expect_equal(x, replicate(30, central()))
})

test_that("elements with NaN or NA parameters draw nothing", {
  set.seed(28)
  x <- draw_entry("rtnorm", 4, c(NaN, -Inf, -Inf, NA), Inf, c(0, 0, NA, 0), 1)
  set.seed(28)
  expect_identical(x, c(NaN, rnorm(1), NA, NA))

  set.seed(29)
  out <- draw_entry_text("rtexpon_rate", 3, c(NaN, 1, 1), c(2, NA, 3), c(1, 1, 2))
  set.seed(29)
  expect_equal(out$x, c(NaN, NaN, 1 - log(1 - (1 - exp(-4)) * runif(1)) / 2))
})
