# Posterior predictive draws, the pointwise log-likelihood, LOO and WAIC,
# and the draws for posterior and coda.

fit_for_checks <- function() {
  d <- small_data()
  unconverged_ok(bridge_reg(y ~ ., data = d$frame, method = "normals", nsamp = 400,
                            burn = 100, chains = 2, seed = 9))
}

# The linear predictor of every draw at new data, from the draws themselves.
linear_at <- function(fit, nd) {
  x <- as.matrix(nd[, fit$coef_names])
  as.vector(fit$draws$intercept) + matrix(fit$draws$beta, ncol = 3) %*% t(x)
}

test_that("posterior_predict draws the linear predictor plus N(0, sigma^2) noise", {
  fit <- fit_for_checks()
  eta <- posterior_linpred(fit)
  expect_identical(dim(eta), c(800L, 40L))
  expect_equal(colMeans(eta), predict(fit), ignore_attr = TRUE)
  expect_identical(posterior_epred(fit), eta)
  yrep <- posterior_predict(fit, seed = 3)
  expect_identical(dim(yrep), dim(eta))
  expect_identical(posterior_predict(fit, seed = 3), yrep)
  z <- (yrep - eta) / sqrt(as.vector(fit$draws$sig2))
  expect_gt(ks.test(as.vector(z), "pnorm")$p.value, 1e-3)
  # a subset of draws, evenly spaced, at new data
  nd <- small_data(n = 5, seed = 2)$frame
  few <- posterior_predict(fit, newdata = nd, draws = 10, seed = 1)
  expect_identical(dim(few), c(10L, 5L))
  expect_equal(posterior_linpred(fit, newdata = nd, draws = 10),
               linear_at(fit, nd)[round(seq(1, 800, length.out = 10)), ], ignore_attr = TRUE)
  expect_error(posterior_predict(fit, draws = 801), "'draws'")
})

test_that("log_lik is the normal log density of every observation under every draw", {
  fit <- fit_for_checks()
  ll <- log_lik(fit)
  expect_identical(dim(ll), c(800L, 40L))
  eta <- linear_at(fit, fit$x)
  sd <- sqrt(as.vector(fit$draws$sig2))
  for (i in c(1, 17, 40)) {
    expect_equal(ll[, i], dnorm(fit$y[i], eta[, i], sd, log = TRUE), ignore_attr = TRUE)
  }
  d <- small_data()
  expect_equal(log_lik(fit, newdata = d$frame[3:4, ]), ll[, 3:4], ignore_attr = TRUE)
  m <- unconverged_ok(bridge_reg(d$x, d$y, nsamp = 50, seed = 1))
  expect_equal(log_lik(m, newdata = d$x[1:2, ], y = d$y[1:2]), log_lik(m)[, 1:2])
  expect_error(log_lik(m, newdata = d$x[1:2, ]), "'y'")
})

test_that("log_lik at new data reads 'y' as the fit's family reads a response", {
  d <- small_data()
  binary <- d$y > median(d$y)
  counts <- rpois(length(d$y), 2)
  fits <- unconverged_ok(list(
    gaussian = bridge_reg(d$x, d$y, nsamp = 50, seed = 1),
    binomial = bridge_reg(d$x, binary, family = binomial(), nsamp = 50, seed = 1),
    poisson = bridge_reg(d$x, counts, family = poisson(), nsamp = 50, seed = 1)))
  rows <- 1:3
  same <- list(
    list(fit = "gaussian", y = d$y[rows]),
    list(fit = "binomial", y = binary[rows]),
    list(fit = "binomial", y = factor(binary[rows], levels = c(FALSE, TRUE))),
    list(fit = "binomial", y = cbind(as.double(binary[rows]), 1 - binary[rows])),
    list(fit = "poisson", y = counts[rows]))
  for (case in same) {
    fit <- fits[[case$fit]]
    expect_equal(log_lik(fit, newdata = d$x[rows, ], y = case$y), log_lik(fit)[, rows],
                 label = case$fit)
  }
  refused <- list(
    list(fit = "gaussian", y = factor(binary[rows]), message = "use family = binomial"),
    list(fit = "binomial", y = c(0.5, 1, 0), message = "for family = binomial must be"),
    list(fit = "poisson", y = c(1.5, 2, 0), message = "counts, whole numbers >= 0"))
  for (case in refused) {
    expect_error(log_lik(fits[[case$fit]], newdata = d$x[rows, ], y = case$y), case$message)
  }
})

test_that("loo and waic estimate the predictive density, and two fits compare", {
  skip_if_not_installed("loo")
  # Rows enough that none sways the posterior much: the importance
  # sampling of loo and the variances of waic are then reliable, and loo
  # has nothing to warn of.
  frame <- small_data(n = 200)$frame
  fit <- unconverged_ok(bridge_reg(y ~ ., data = frame, method = "normals", nsamp = 400,
                                   burn = 100, chains = 2, seed = 9))
  ll <- log_lik(fit)
  # WAIC from its definition: lppd minus the summed variances of the log density
  lppd <- sum(log(colMeans(exp(ll))))
  w <- loo::waic(fit)
  expect_equal(w$estimates["elpd_waic", "Estimate"], lppd - sum(apply(ll, 2, var)))
  l <- loo::loo(fit)
  expect_s3_class(l, "psis_loo")
  expect_lt(abs(l$estimates["elpd_loo", "Estimate"] - w$estimates["elpd_waic", "Estimate"]), 1)
  # the relative efficiencies come from the chains
  expect_equal(l$pointwise[, "influence_pareto_k"],
               loo::loo(ll, r_eff = loo::relative_eff(exp(ll), rep(1:2, each = 400)))$pointwise[, "influence_pareto_k"])
  lasso <- unconverged_ok(update(fit, alpha = 1))
  compared <- loo::loo_compare(l, loo::loo(lasso))
  expect_identical(dim(compared)[1], 2L)
})

test_that("posterior and coda take the draws", {
  fit <- fit_for_checks()
  if (requireNamespace("posterior", quietly = TRUE)) {
    for (draws in list(posterior::as_draws(fit), posterior::as_draws_array(fit))) {
      expect_s3_class(draws, "draws_array")
      expect_identical(posterior::variables(draws), dimnames(as.array(fit))$variable)
      expect_equal(unclass(draws)[, 2, "b"], fit$draws$beta[, 2, "b"], ignore_attr = TRUE)
    }
    df <- posterior::as_draws_df(fit)
    expect_identical(nrow(df), 800L)
    expect_equal(df$sig2, as.vector(fit$draws$sig2))
  }
  one <- unconverged_ok(bridge_reg(y ~ ., data = small_data()$frame, nsamp = 30, chains = 1,
                                  seed = 1))
  mc <- coda::as.mcmc(one)
  expect_s3_class(mc, "mcmc")
  expect_identical(as.vector(mc[, "a"]), as.vector(one$draws$beta[, 1, "a"]))
  expect_error(coda::as.mcmc(fit), "2 chains.*as.mcmc.list")
})
