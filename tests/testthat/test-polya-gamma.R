# Polya-Gamma variates against their moments, their distribution function
# (from the series of the density, and from the characteristic function),
# and the exact stream of the series method recomputed in R.

test_that("draws have the mean and variance of PG(b, z)", {
  # Whole b up to 20 sums exact draws; fractions and larger b go through
  # the truncated gamma series.
  cases <- data.frame(b = c(1, 1, 1, 1, 1, 3, 2, 4, 1, 2, 20, 0.5, 2.5, 21, 2000, 1e6, 2^31 - 1),
                      z = c(0, 0.3, 1.5, -2, 4, 0, 7, -1, 50, -50, 1, 0, -3, 0.2, 2, -30, 1))
  n <- 20000
  for (i in seq_len(nrow(cases))) {
    b <- cases$b[i]
    z <- cases$z[i]
    set.seed(400 + i)
    x <- rpg(n, b, z)
    label <- sprintf("PG(%g, %g)", b, z)
    expect_true(all(x > 0), label = label)
    expect_lt(abs(mean(x) - pg_mean(b, z)), 5 * sqrt(pg_var(b, z) / n), label = label)
    # The standard error of the sample variance, from the fourth central
    # moment of the sample.
    se_var <- sqrt((mean((x - mean(x))^4) - var(x)^2) / n)
    expect_lt(abs(var(x) - pg_var(b, z)), 5 * se_var, label = label)
  }
})

test_that("PG(b, z) for real b follows the distribution function of its characteristic function", {
  # The oracle against the density's series at b = 1.
  q <- seq(0.01, 1, length.out = 50)
  for (z in c(0, 2)) {
    expect_lt(max(abs(ppg(1, z)(q) - ppg1(q, z))), 1e-5, label = sprintf("oracle at z = %g", z))
  }
  cases <- data.frame(b = c(0.3, 1.5, 3.7, 21, 250, 2000, 1e4, 2^31 - 1),
                      z = c(3, 0, 2, 0, -20, 0, 100, 1))
  for (i in seq_len(nrow(cases))) {
    set.seed(450 + i)
    x <- rpg(20000, cases$b[i], cases$z[i])
    p <- suppressWarnings(ks.test(x, ppg(cases$b[i], cases$z[i]))$p.value)
    expect_gt(p, 1e-4, label = sprintf("KS p-value of PG(%g, %g)", cases$b[i], cases$z[i]))
  }
})

test_that("PG(1, z) follows the series distribution function at z = 0 and z = 2", {
  for (z in c(0, 2)) {
    set.seed(420 + z)
    x <- rpg(20000, 1, z)
    p <- suppressWarnings(ks.test(x, ppg1, z = z)$p.value)
    expect_gt(p, 1e-4, label = sprintf("KS p-value at z = %g", z))
  }
  # The oracle itself: a distribution function with the known mean.
  q <- seq(1e-4, 3, length.out = 30001)
  mean_from_cdf <- sum(1 - ppg1(q, 2)) * (q[2] - q[1])
  expect_equal(mean_from_cdf, pg_mean(1, 2), tolerance = 1e-3)
})

# The series method in R, drawing from R's own generators in the sampler's
# order: per try a uniform for the piece, the proposal (the exponential
# beyond t, or the inverse Gaussian restricted to (0, t]: by 1 / Z^2 with Z
# a normal tail from exponential proposals and a uniform acceptance when
# its mean 1/h exceeds t, else by Michael-Schucany-Haas until below t),
# then a uniform for the series test.
pg_series_in_r <- function(z) {
  t <- 0.64
  h <- abs(z) / 2
  # Term n of the density's series over term 0, in its two forms.
  term <- function(n, x) {
    k <- n + 0.5
    if (x > t) exp(-(k^2 - 0.25) * pi^2 * x / 2) * 2 * k
    else exp(-2 * (k^2 - 0.25) / x) * 2 * k
  }
  igauss_below_t <- function() {
    if (h < 1 / t) {
      left <- 1 / sqrt(t)
      rate <- (left + sqrt(left^2 + 4)) / 2
      repeat {
        repeat {
          tail <- left + rexp(1, rate)
          if (exp(-(tail - rate)^2 / 2) > runif(1)) break
        }
        x <- 1 / tail^2
        if (runif(1) <= exp(-h^2 * x / 2)) return(x)
      }
    }
    mu <- 1 / h
    repeat {
      y <- rnorm(1)^2
      w <- mu + 0.5 * mu^2 * y
      x <- w - sqrt(w^2 - mu^2)
      if (runif(1) > mu / (mu + x)) x <- mu^2 / x
      if (x <= t) return(x)
    }
  }
  K <- pi^2 / 8 + h^2 / 2
  p <- pi / (2 * K) * exp(-K * t)
  q <- 2 * exp(-h) * (pnorm((t * h - 1) / sqrt(t)) +
                        exp(2 * h) * pnorm(-(t * h + 1) / sqrt(t)))
  repeat {
    x <- if (runif(1) < p / (p + q)) t + rexp(1, K) else igauss_below_t()
    s <- 1
    y <- runif(1)
    n <- 0
    repeat {
      n <- n + 1
      if (n %% 2 == 1) {
        s <- s - term(n, x)
        if (y <= s) return(x / 4)
      } else {
        s <- s + term(n, x)
        if (y > s) break
      }
    }
  }
}

test_that("the draws are the series method's stream, b draws summed in order", {
  # z = 0 and 1: the inverse-chi-square piece; z = 5: the inverse-Gaussian
  # piece; z = -5 draws as z = 5.
  z <- c(0, 1, 5, -5, 2)
  b <- c(1, 1, 1, 1, 3)
  set.seed(431)
  x <- rpg(length(z), b, z)
  set.seed(431)
  expected <- vapply(seq_along(z), function(i) {
    sum(replicate(b[i], pg_series_in_r(z[i])))
  }, numeric(1))
  expect_equal(x, expected, tolerance = 1e-12)
})

test_that("a draw with a fraction is the exact draws of the whole part and then the series", {
  # PG(2.5, z) = PG(1, z) + PG(1, z) + PG(0.5, z), the last from the series;
  # rpg(1, 0.5, z) draws that series with the same variates.
  set.seed(435)
  x <- rpg(1, 2.5, 1)
  set.seed(435)
  expected <- pg_series_in_r(1) + pg_series_in_r(1) + rpg(1, 0.5, 1)
  expect_equal(x, expected, tolerance = 1e-12)
})

test_that("rpg recycles its parameters, and b = 0 gives 0 without a draw", {
  set.seed(440)
  x <- rpg(c(1, 1, 1, 1), b = c(1, 0), z = c(0.5, 3))
  set.seed(440)
  expected <- c(pg_series_in_r(0.5), 0, pg_series_in_r(0.5), 0)
  expect_equal(x, expected, tolerance = 1e-12)
  set.seed(441)
  before <- .Random.seed
  expect_identical(rpg(2, b = 0, z = 1), c(0, 0))
  expect_identical(.Random.seed, before)
})
