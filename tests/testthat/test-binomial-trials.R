# Binomial responses with many trials per row: the Polya-Gamma draws cost
# no more than for a few trials, and the posterior, concentrated by the
# counts, sits at the maximum-likelihood fit.

test_that("a binomial fit with up to 2^31 - 1 trials per row lands on glm's estimate", {
  set.seed(291)
  N <- 40
  x <- matrix(rnorm(2 * N), N, 2, dimnames = list(NULL, c("a", "b")))
  p <- plogis(0.3 + x %*% c(0.8, -0.5))
  for (trials in c(2000, 2^31 - 1)) {
    yb <- rbinom(N, trials, p)
    y <- cbind(yb, trials - yb)
    fit <- bridge_reg(x, y, family = "binomial", nsamp = 400, burn = 100, chains = 1,
                      seed = 2, verbose = FALSE)
    ml <- glm(y ~ x, family = binomial())
    draws <- matrix(fit$draws$beta, ncol = 2)
    se <- sqrt(diag(vcov(ml)))[-1]
    # The prior's pull is negligible against these counts: the posterior
    # mean is the estimate to within its standard error, and the spread is
    # that standard error.
    expect_lt(max(abs(colMeans(draws) - coef(ml)[-1]) / se), 1, label = paste(trials, "trials"))
    expect_equal(unname(apply(draws, 2, sd)), unname(se), tolerance = 0.3,
                 label = paste(trials, "trials"))
  }
})
