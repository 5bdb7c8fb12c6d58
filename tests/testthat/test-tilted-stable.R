# The tilted stable entry against the Laplace transform of its distribution,
# E exp(-s S) = exp(-V0 ((h + s)^alpha - h^alpha)), and its edge cases.

retstable <- function(n, alpha, V0, h) draw_entry("retstable_LD", n, alpha, V0, h)

test_that("draws have the Laplace transform of the tilted stable law", {
  cases <- data.frame(
    name = c("untilted", "untilted, V0 != 1", "tilted", "tilted, small alpha",
             "tilted, large alpha", "tilted, V0 != 1", "tilted, V0 < 1",
             "far tilt", "small alpha, V0 far from 1"),
    alpha = c(0.5, 0.3, 0.5, 0.25, 0.75, 0.5, 0.7, 0.5, 0.05),
    h = c(0, 0, 1, 2, 10, 1, 5, 1e4, 2),
    V0 = c(1, 2, 1, 1, 1, 3, 0.4, 1, 50),
    stringsAsFactors = FALSE)
  n <- 20000
  for (i in seq_len(nrow(cases))) {
    c <- cases[i, ]
    set.seed(300 + i)
    x <- retstable(n, c$alpha, c$V0, c$h)
    expect_true(all(x >= 0), label = c$name)
    # s around the scale of the draws: the transform between ~0.9 and ~0.1.
    scale <- if (c$h > 0) c$V0 * c$alpha * c$h^(c$alpha - 1) else 1
    for (s in c(0.1, 1, 5) / scale) {
      e <- exp(-s * x)
      expected <- exp(-c$V0 * ((c$h + s)^c$alpha - c$h^c$alpha))
      expect_lt(abs(mean(e) - expected), 5 * sd(e) / sqrt(n) + 1e-12,
                label = sprintf("%s at s = %g", c$name, s))
    }
  }
})

test_that("untilted draws of index 1/2 follow the Levy distribution", {
  # exp(-sqrt(s)) is the transform of 1 / (2 Z^2), Z standard normal.
  set.seed(310)
  x <- retstable(20000, 0.5, 1, 0)
  expect_gt(ks_p(x, function(q) 2 * pnorm(1 / sqrt(2 * q), lower.tail = FALSE)), 1e-4)
})

test_that("untilted draws take five variates in a fixed order", {
  # With h = 0 the first stage accepts its first try and the second always
  # takes the exponential branch: V, W', W, V' and E', then
  # V0^(1/alpha) (E'/a)^(-b) with U = pi W'.
  alpha <- 0.4
  V0 <- 1.7
  b <- (1 - alpha) / alpha
  sinc <- function(x) sin(x) / x
  zolotarev <- function(u) ((1 - alpha) * sinc((1 - alpha) * u))^(1 - alpha) *
    (alpha * sinc(alpha * u))^alpha / sinc(u)
  set.seed(311)
  x <- retstable(20, alpha, V0, 0)
  set.seed(311)
  expected <- replicate(20, {
    draws <- c(runif(4), rexp(1))
    a <- zolotarev(pi * draws[2])^(1 / (1 - alpha))
    V0^(1 / alpha) * (draws[5] / a)^(-b)
  })
  expect_equal(x, expected, tolerance = 1e-12)
})

test_that("index 1 returns V0 and draws nothing", {
  set.seed(312)
  expect_identical(retstable(3, 1, c(0.5, 2, 7), c(0, 1, -1)), c(0.5, 2, 7))
  after <- runif(1)
  set.seed(312)
  expect_identical(after, runif(1))
})

test_that("V0 = 0 gives 0", {
  set.seed(313)
  expect_identical(retstable(3, 0.5, 0, c(0, 1, 100)), c(0, 0, 0))
})

test_that("parameters outside the domain give NaN, reported where the text says", {
  cases <- data.frame(alpha = c(0.5, 1.5, -0.5, 0.5), V0 = c(1, 1, 1, -2), h = c(-1, 2, 2, 1))
  for (i in seq_len(nrow(cases))) {
    c <- cases[i, ]
    out <- draw_entry_text("retstable_LD", 1, c$alpha, c$V0, c$h)
    expect_identical(out$x, NaN)
    expect_identical(out$text, c("Problem with parameter.",
                                 sprintf("V0: %g; h: %g; alpha: %g", c$V0, c$h, c$alpha)))
  }
  # Also outside the domain, where the loops could not end either.
  set.seed(314)
  out <- draw_entry_text("retstable_LD", 5, c(0, NaN, 0.5, 0.5, 0.5), c(1, 1, NaN, Inf, 1),
                         c(1, 1, 1, 1, Inf))
  expect_identical(out$x, rep(NaN, 5))
  expect_identical(out$text, character(0))
  after <- runif(1)
  set.seed(314)
  expect_identical(after, runif(1))
})

test_that("a small index with V0 far from 1 still ends", {
  # kappa and X^(-b) each overflow or underflow there; their product not.
  setTimeLimit(elapsed = hang_limit)
  on.exit(setTimeLimit())
  set.seed(315)
  x <- retstable(200, 0.01, rep(c(1e-10, 1e10), 100), 1)
  setTimeLimit()
  expect_true(all(is.finite(x)))
  # The mean V0 alpha h^(alpha - 1) of the large-V0 half.
  big <- x[seq(2, 200, 2)]
  expect_lt(abs(mean(big) / 1e8 - 1), 5 * sd(big) / 1e8 / sqrt(100))
})

test_that("a huge tilt gives the law's mean and variance, to double precision", {
  # lambda = V0 h^alpha from 1e14 on: the acceptance test lost the difference
  # of its tilt terms to rounding (variance 1.7 times too large at 1e16), and
  # from about 1e32 on every draw was an exact 0.
  cases <- data.frame(alpha = c(0.5, 0.1, 0.25, 0.9), V0 = c(1e16, 1e20, 1, 1e18),
                      h = c(1, 1, 1e80, 1e-4))
  n <- 2000
  for (i in seq_len(nrow(cases))) {
    c <- cases[i, ]
    set.seed(320 + i)
    x <- retstable(n, c$alpha, c$V0, c$h)
    mu <- c$V0 * c$alpha * c$h^(c$alpha - 1)
    sigma <- sqrt(c$V0 * c$alpha * (1 - c$alpha) * c$h^(c$alpha - 2))
    label <- sprintf("alpha %g, V0 %g, h %g", c$alpha, c$V0, c$h)
    expect_lt(abs(mean(x) - mu) / (sigma / sqrt(n)), 5, label = label)
    expect_lt(abs(var(x) / sigma^2 - 1), 5 * sqrt(2 / n), label = label)
  }
  # Relative sd sqrt((1 - alpha) / (alpha lambda)) below double rounding, and
  # lambda past the largest double: every draw is the mean.
  setTimeLimit(elapsed = hang_limit)
  on.exit(setTimeLimit())
  alpha <- c(0.25, 0.25, 0.9, 0.999)
  V0 <- c(1, 1e308, 1e308, 1e308)
  h <- c(1e300, 1e308, 1e308, 1e308)
  expect_equal(retstable(4, alpha, V0, h), V0 * alpha * h^(alpha - 1), tolerance = 1e-12)
})

test_that("an index whose reciprocal overflows gives NaN instead of looping", {
  setTimeLimit(elapsed = hang_limit)
  on.exit(setTimeLimit())
  expect_identical(retstable(2, 5e-324, c(1, 0), c(1, 37)), c(NaN, NaN))
})
