# The truncated-normal entries against the exact truncated-normal
# distribution function, one row per sampling regime, then their texts and
# their handling of NaN and NA.

test_that("every truncated-normal regime follows the exact distribution", {
  regimes <- data.frame(
    name = c("naive, one-sided", "exponential tail at 0", "exponential tail at 3",
             "exponential tail at 8", "uniform, both bounds above 0",
             "exponential, both bounds above 0", "uniform, far tail [5, 5.1]",
             "mirrored, both bounds below 0", "mirrored one-sided, left -inf",
             "uniform around 0", "naive around 0", "naive, wide and off-centre",
             "both bounds infinite", "rescaled by mu and sd", "rescaled one-sided"),
    entry = c("rtnorm_left", "rtnorm", "rtnorm", "rtnorm", "rtnorm_both", "rtnorm_both",
              "rtnorm", "rtnorm_both", "rtnorm", "rtnorm", "rtnorm_both", "rtnorm",
              "rtnorm", "rtnorm_both", "rtnorm_left"),
    left = c(-1, 0, 3, 8, 0.5, 1, 5, -3, -Inf, -1, -2, -0.5, -Inf, 1, 3),
    right = c(Inf, Inf, Inf, Inf, 1.2, 3, 5.1, -1, -3, 1, 2, 3, Inf, 4, Inf),
    mu = c(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, -1),
    sd = c(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0.5, 3),
    stringsAsFactors = FALSE)
  n <- 20000
  for (i in seq_len(nrow(regimes))) {
    r <- regimes[i, ]
    set.seed(100 + i)
    x <- draw_row(r, n)$x
    expect_true(all(x > r$left & x < r$right), label = r$name)
    p <- ks_p(x, function(q) ptnorm(q, r$left, r$right, r$mu, r$sd))
    expect_gt(p, 1e-4, label = r$name)
  }
})

test_that("bad bounds are reported and answered with the midpoint", {
  cases <- list(
    list(args = list(1, 0.5, 0, 1), x = 0.75,
         text = c("left, right, mu, sd: 1, 0.5, 0, 1 ", "nleft, nright: 1, 0.5",
                  "RNG::tnorm: parameter problem.")),
    list(args = list(0, 1, 0, -1), x = 0.5,
         text = c("left, right, mu, sd: 0, 1, 0, -1 ", "nleft, nright: -0, -1",
                  "RNG::tnorm: parameter problem.")),
    list(args = list(NaN, 1, 0, 1), x = NaN,
         text = c("Warning: nan sent to RNG::tnorm: left=nan, right=1",
                  "RNG::tnorm: parameter problem.")),
    list(args = list(2, 2, 0, -1), x = 2, text = character(0)))
  for (case in cases) {
    out <- do.call(draw_entry_text, c(list("rtnorm_both", 1), case$args))
    expect_identical(out$x, case$x)
    expect_identical(out$text, case$text)
  }
})

test_that("far-tail draws stay inside their interval and follow the truncated law", {
  # Far in a tail, or on an interval narrow against sd, sd t + mu cancels,
  # and rounding used to carry draws out of the interval, which gave its
  # midpoint, or onto a few values. Beyond a standardised bound b the law
  # is the exponential one with rate |b| / sd (to 1e-15 here), restricted
  # to the interval: the distance from the bound times |b| / sd is a
  # standard exponential restricted to the interval's width in that unit.
  # In the first row that distance (1e-13) is one ulp of the bound, and the
  # draws are the bound and its neighbours; the seventh is an interval of
  # a few doubles; the eighth (a box of the triangle sampler on a collinear
  # design) is narrow against sd, so nearly uniform; the last is narrow
  # against its distance from the mean.
  cases <- data.frame(
    entry = c("rtnorm_both", "rtnorm_both", "rtnorm_both", "rtnorm_left", "rtnorm", "rtnorm",
              "rtnorm_both", "rtnorm_both", "rtnorm_both"),
    left = c(1000, 1e-3, -2e-3, 1e-3, -Inf, 3e4, -4.6898267371580005, -0.201692, 1e-3),
    right = c(2000, 2e-3, -1e-3, Inf, -1e-3, Inf, -4.6898267371579943, 1.59261, 1e-3 + 1e-15),
    mu = c(0, -1000, 1000, -1000, 1000, 0, 14.570672670379281, 1.14869e15, -1000),
    sd = c(1e-5, 1e-5, 1e-5, 1e-5, 1e-5, 1, 1.2080305016256644e-11, 1.65761e15, 1e-5),
    law = c(FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE, TRUE))
  n <- 5000
  for (i in seq_len(nrow(cases))) {
    c <- cases[i, ]
    set.seed(60 + i)
    out <- draw_row(c, n)
    label <- paste("row", i)
    expect_identical(out$text, character(0), label = label)
    expect_true(all(out$x >= c$left & out$x <= c$right), label = label)
    near_left <- abs(c$left - c$mu) < abs(c$right - c$mu)
    bound <- if (near_left) c$left else c$right
    rate <- abs(bound - c$mu) / c$sd^2
    distance <- abs(out$x - bound)
    # Within 40 spreads of the bound, give or take two ulps of it.
    expect_true(all(distance <= 40 / rate + 4 * .Machine$double.eps * abs(bound)), label = label)
    if (c$law) {
      span <- (c$right - c$left) * rate
      expect_gt(ks_p(distance * rate, function(q) pexp(q) / pexp(span)), 1e-4, label = label)
    }
  }
})

test_that("rtnorm turns NaN inputs into NaN and NA inputs into NA", {
  base <- c(left = 0, right = 1, mu = 0, sd = 1)
  for (pos in 1:4) {
    for (bad in c(NaN, NA)) {
      args <- base
      args[pos] <- bad
      x <- do.call(draw_entry, c(list("rtnorm", 1), as.list(args)))
      expect_identical(x, bad, label = paste(names(base)[pos], "=", bad))
    }
  }
  # NA wins over NaN.
  expect_identical(draw_entry("rtnorm", 1, NaN, NA, 0, 1), NA_real_)
  expect_identical(draw_entry("rtnorm", 1, NA, 1, NaN, 1), NA_real_)
})

test_that("one-sided bounds that no value can pass give NaN, not a hang", {
  # A +inf or NaN standardised bound: +inf bounds, or sd = 0.
  x <- draw_entry("rtnorm_left", 3, c(Inf, 1, 0), 0, c(1, 0, 0))
  expect_identical(x, c(NaN, NaN, NaN))
  expect_identical(draw_entry("rtnorm", 2, Inf, Inf, 0, 1), c(NaN, NaN))
  expect_identical(draw_entry("rtnorm", 2, -Inf, -Inf, 0, 1), c(NaN, NaN))
  # Standardised bounds both at +inf on a finite interval.
  expect_identical(draw_entry("rtnorm_both", 1, 1, 2, 0, 0), NaN)
  # The same through an sd so small that the standardised bounds overflow.
  expect_identical(draw_entry("rtnorm_both", 2, 1, 2, 0, c(1e-310, 5e-324)), c(NaN, NaN))
  # Bounds whose square overflows still accept at once.
  expect_identical(draw_entry("rtnorm_left", 1, 1, 0, 1e-200), 1)
})

test_that("means and bounds near the ends of the double range end inside the bounds", {
  setTimeLimit(elapsed = hang_limit)
  on.exit(setTimeLimit())
  # Standardised bounds near -1.5e308 that round to one value: the uniform
  # scheme's (left + x) overflowed, every try was a NaN and none accepted.
  cases <- data.frame(entry = c("rtnorm_both", "rtnorm", "rtnorm"),
                      left = c(5e-324, -75.33, -120.9), right = c(5.076, 1.109e-4, 245.5),
                      mu = c(1.7e308, 1e300, -1e300), sd = c(1.15, 1e-8, 1e-8))
  for (i in seq_len(nrow(cases))) {
    c <- cases[i, ]
    x <- draw_entry_text(c$entry, 2, c$left, c$right, c$mu, c$sd)$x
    expect_true(all(x >= c$left & x <= c$right), label = paste(c$entry, "row", i))
  }
  # A mean 1e292 sds below the bound: sd t + mu cancelled to 0, below left.
  set.seed(90)
  expect_identical(draw_entry("rtnorm_left", 3, 2, -1e300, 1e8), c(2, 2, 2))
})
