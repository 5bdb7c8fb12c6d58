# The variate functions: R's conventions (counts, recycling, NaN with a
# warning) and, through known distributions, that every parameter reaches
# the entry in its place.

test_that("untruncated and one-sided draws follow R's own streams", {
  set.seed(11)
  got <- rtnorm(6, mean = c(1, -2, 30), sd = c(0.5, 2))
  set.seed(11)
  expect_identical(got, rnorm(6, mean = c(1, -2, 30), sd = c(0.5, 2)))

  set.seed(12)
  got <- rtexp(5, rate = c(2, 0.5), left = c(1, -3, 10))
  set.seed(12)
  expect_equal(got, c(1, -3, 10, 1, -3) + rexp(5, rate = c(2, 0.5)), tolerance = 1e-14)
})

test_that("n is a count or a vector whose length is taken, and 0 draws nothing", {
  expect_length(rtnorm(c(9, 9, 9)), 3)
  expect_length(rtexp(2.7), 2)
  expect_identical(rtnorm(0), numeric(0))
  set.seed(3)
  before <- .Random.seed
  expect_identical(retstable(0, alpha = 0.5), numeric(0))
  expect_identical(.Random.seed, before)
  for (bad in list(-1, NA, "3", Inf, numeric(0), 2^31)) {
    expect_error(rtnorm(bad), "'n'", info = format(bad))
  }
  expect_error(rtnorm(2, mean = "a"), "'mean' must be numeric")
  # NA and logical parameters as rnorm takes them
  expect_warning(x <- rtnorm(3, mean = NA), "^NAs produced$")
  expect_true(all(is.nan(x)))
  set.seed(2)
  a <- rtnorm(4, mean = TRUE, sd = TRUE, left = FALSE)
  set.seed(2)
  expect_identical(a, rtnorm(4, mean = 1, sd = 1, left = 0))
  # rrtgamma takes a scale as rgamma does
  set.seed(4)
  a <- rrtgamma(6, shape = 2, scale = 4, right = 3)
  set.seed(4)
  expect_identical(a, rrtgamma(6, shape = 2, rate = 0.25, right = 3))
  expect_error(rrtgamma(2, shape = 2, rate = 1, scale = 1, right = 1), "'rate' or 'scale'")
  expect_error(rrtgamma(2, rate = 1, right = 1), "'shape' is missing")
})

test_that("invalid parameters give NaN and a warning, and draw nothing for that element", {
  cases <- list(
    list(f = function(...) rtnorm(3, ...), args = list(sd = c(1, -1, 1))),
    list(f = function(...) rtnorm(3, ...), args = list(mean = c(0, NA, 0))),
    list(f = function(...) rtnorm(3, ...), args = list(mean = c(FALSE, NA, TRUE))),
    list(f = function(...) rtexp(3, ...), args = list(rate = c(TRUE, NA, TRUE))),
    list(f = function(...) rrtgamma(3, ...), args = list(shape = 2, scale = c(1, NA, 3), right = 1)),
    list(f = function(...) rtnorm(3, ...), args = list(left = c(0, 2, 0), right = c(1, 1, 1))),
    list(f = function(...) rtnorm(3, ...), args = list(left = c(-Inf, Inf, -Inf))),
    list(f = function(...) rtexp(3, ...), args = list(rate = c(1, 0, 1))),
    list(f = function(...) rtexp(3, ...), args = list(left = c(0, -Inf, 0))),
    list(f = function(...) rtexp(3, ...), args = list(right = c(Inf, -1, Inf))),
    list(f = function(...) rrtgamma(3, ...), args = list(shape = c(1, -1, 1), right = 1)),
    list(f = function(...) rrtgamma(3, ...), args = list(shape = 1, right = c(1, Inf, 1))),
    list(f = function(...) retstable(3, ...), args = list(alpha = c(0.5, 1.5, 0.5))),
    list(f = function(...) retstable(3, ...), args = list(alpha = 0.5, h = c(1, -1, 1))),
    list(f = function(...) retstable(3, ...), args = list(alpha = 0.5, V0 = c(1, NaN, 1))),
    list(f = function(...) rpg(3, ...), args = list(b = c(1, NA, 2))),
    list(f = function(...) rpg(3, ...), args = list(b = c(1, -1, 2))),
    list(f = function(...) rpg(3, ...), args = list(b = c(1, Inf, 2))),
    list(f = function(...) rpg(3, ...), args = list(z = c(1, Inf, -2))),
    list(f = function(...) rpg(3, ...), args = list(z = c(1, NA, -2))))
  for (i in seq_along(cases)) {
    case <- cases[[i]]
    set.seed(5)
    expect_warning(x <- do.call(case$f, case$args), "^NAs produced$", info = i)
    expect_true(is.nan(x[2]) && all(is.finite(x[-2])), info = i)
    # The valid elements are the draws of a call without the bad one.
    valid <- lapply(case$args, function(a) if (length(a) == 3) a[-2] else a)
    set.seed(5)
    expect_identical(x[-2], do.call(function(...) case$f(...)[1:2], valid), info = i)
  }
})

test_that("degenerate intervals and sd = 0 give the point", {
  expect_identical(rtnorm(2, mean = 0, left = 1.5, right = 1.5), c(1.5, 1.5))
  expect_identical(rtnorm(1, mean = 2, sd = 0, left = 0, right = 3), 2)
  expect_warning(x <- rtnorm(1, mean = 5, sd = 0, left = 0, right = 3), "NAs produced")
  expect_true(is.nan(x))
  expect_identical(rtexp(1, left = 2, right = 2), 2)
})

# Kolmogorov-Smirnov p-value of draws against a distribution function.
ks_p <- function(x, cdf) suppressWarnings(ks.test(x, cdf)$p.value)

test_that("each variate follows its distribution, parameters in their places", {
  set.seed(21)
  n <- 4000
  # Truncated normal on (1, 4) with mean 2 and sd 3.
  x <- rtnorm(n, mean = 2, sd = 3, left = 1, right = 4)
  tn <- function(q) (pnorm(q, 2, 3) - pnorm(1, 2, 3)) / (pnorm(4, 2, 3) - pnorm(1, 2, 3))
  expect_true(all(x > 1 & x < 4))
  expect_gt(ks_p(x, tn), 1e-4)
  # Upper tail only: above 3 with mean 0, sd 1.
  x <- rtnorm(n, left = 3)
  expect_gt(ks_p(x, function(q) (pnorm(q) - pnorm(3)) / pnorm(3, lower.tail = FALSE)), 1e-4)
  # Lower tail only: below -1 with mean 1, sd 2.
  x <- rtnorm(n, mean = 1, sd = 2, right = -1)
  expect_gt(ks_p(x, function(q) pmin(pnorm(q, 1, 2) / pnorm(-1, 1, 2), 1)), 1e-4)
  # Truncated exponential of rate 3 on [0.5, 1].
  x <- rtexp(n, rate = 3, left = 0.5, right = 1)
  te <- function(q) (pexp(q, 3) - pexp(0.5, 3)) / (pexp(1, 3) - pexp(0.5, 3))
  expect_gt(ks_p(x, te), 1e-4)
  # Gamma of shape 3 and rate 2 below 1: through the mixture, and by rejection.
  for (right in c(1, 5)) {
    x <- rrtgamma(n, shape = 3, rate = 2, right = right)
    expect_true(all(x > 0 & x <= right))
    expect_gt(ks_p(x, function(q) pmin(pgamma(q, 3, 2) / pgamma(right, 3, 2), 1)), 1e-4)
  }
})

test_that("tilted stable draws have the tilted Laplace transform", {
  # E exp(-s S) = exp(-V0 ((h + s)^alpha - h^alpha)).
  set.seed(22)
  n <- 4000
  cases <- rbind(c(alpha = 0.5, V0 = 1, h = 2), c(alpha = 0.8, V0 = 1, h = 0.5),
                 c(alpha = 0.3, V0 = 1, h = 1), c(alpha = 0.6, V0 = 2.5, h = 1))
  for (i in seq_len(nrow(cases))) {
    p <- as.list(cases[i, ])
    x <- retstable(n, alpha = p$alpha, V0 = p$V0, h = p$h)
    for (s in c(0.5, 2)) {
      z <- exp(-s * x)
      exact <- exp(-p$V0 * ((p$h + s)^p$alpha - p$h^p$alpha))
      expect_lt(abs(mean(z) - exact), 5 * sd(z) / sqrt(n))
    }
  }
  expect_identical(retstable(3, alpha = 1, V0 = c(0.5, 2, 3), h = 4), c(0.5, 2, 3))
})
