# The right-truncated gamma entry against pgamma restricted to (0, right],
# in the plain-rejection regime and in the beta-mixture regime.

test_that("right-truncated gamma follows pgamma truncated at right", {
  cases <- data.frame(
    name = c("rejection (P(G <= right) > 0.95)", "mixture", "mixture, small shape",
             "mixture, rate * right near 0", "mixture, many terms"),
    shape = c(2, 2, 0.5, 3, 40),
    rate = c(1, 1, 3, 1e-3, 2),
    right = c(10, 1.5, 0.2, 2, 15),
    stringsAsFactors = FALSE)
  n <- 20000
  for (i in seq_len(nrow(cases))) {
    c <- cases[i, ]
    set.seed(200 + i)
    x <- draw_entry("rrtgamma_rate", n, c$shape, c$rate, c$right)
    expect_true(all(x > 0 & x <= c$right), label = c$name)
    cdf <- function(q) pgamma(pmin(q, c$right), c$shape, c$rate) / pgamma(c$right, c$shape, c$rate)
    expect_gt(ks_p(x, cdf), 1e-4, label = c$name)
  }
})

test_that("the mixture sum stops once it has converged below u", {
  # For shape 1e14 the computed first weight is about 0.61 rather than 1:
  # the later weights, some 1e-15 and smaller, leave the sum there, and a
  # uniform above it used to keep the summation running for ever.
  setTimeLimit(elapsed = hang_limit)
  on.exit(setTimeLimit())
  set.seed(31)
  x <- draw_entry("rrtgamma_rate", 40, 1e14, 1, 1)
  setTimeLimit()
  expect_true(all(x > 0.999 & x <= 1))
})
