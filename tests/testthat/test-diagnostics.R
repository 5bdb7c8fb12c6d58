# Convergence diagnostics: the rank-normalised split R-hat, bulk and tail
# ESS against the posterior package's definitions, and the warning at the
# end of a fit.

test_that("R-hat, bulk and tail ESS agree with the posterior package", {
  skip_if_not_installed("posterior")
  set.seed(8)
  ar <- function(n, phi) as.numeric(stats::arima.sim(list(ar = phi), n))
  cases <- list(
    independent = matrix(rnorm(4000), 1000, 4),
    sticky = sapply(1:4, function(k) ar(1001, 0.95)),
    antithetic = sapply(1:2, function(k) ar(800, -0.6)),
    shifted_chains = sapply(1:3, function(k) rnorm(501, 0.2 * k)),
    heavy_tails = matrix(rt(2000, 2), 500, 4),
    skewed_one_chain = matrix(rexp(999), ncol = 1),
    ties = matrix(rpois(2000, 1.5), 500, 4),
    drifting = matrix(rnorm(2000) + rep(seq(0, 3, length.out = 500), 4), 500, 4),
    # the shortest chains with an ESS, and with an R-hat but no ESS
    six_draws = matrix(rnorm(12), 6, 2),
    five_draws = matrix(rnorm(10), 5, 2),
    # chains whose autocorrelations outlast the lags summed directly, so
    # that they come from the Fourier transforms
    very_sticky = sapply(1:2, function(k) ar(20001, 0.999)),
    # halves on both sides of 2^16 draws, and a million draws
    below_2_16 = sapply(1:2, function(k) ar(2^17 - 2, 0.9)),
    above_2_16 = sapply(1:2, function(k) ar(2^17 + 3, 0.9)),
    million = matrix(ar(1e6, 0.5), ncol = 1))
  for (name in names(cases)) {
    x <- cases[[name]]
    ours <- c(Tarnwick:::rhat_rank(x), Tarnwick:::ess_bulk(x), Tarnwick:::ess_tail(x))
    theirs <- suppressWarnings(c(posterior::rhat(x), posterior::ess_bulk(x),
                                 posterior::ess_tail(x)))
    expect_equal(ours, theirs, tolerance = 1e-8, info = name)
  }
  expect_true(all(is.na(c(Tarnwick:::rhat_rank(matrix(2, 50, 2)),
                          Tarnwick:::ess_bulk(matrix(2, 50, 2)),
                          Tarnwick:::ess_bulk(matrix(rnorm(8), 4, 2)),
                          Tarnwick:::rhat_rank(matrix(c(1:99, Inf), 50, 2))))))
})

test_that("the diagnostics of a fit of 2 x 70,000 draws are posterior's, without warnings", {
  skip_if_not_installed("posterior")
  d <- small_data()
  fit <- expect_silent(bridge_reg(d$x, d$y, method = "normals", nsamp = 70000, burn = 100,
                                  chains = 2, seed = 7))
  draws <- as.array(fit)
  theirs <- t(apply(draws, 3L, function(x) {
    c(posterior::rhat(x), posterior::ess_bulk(x), posterior::ess_tail(x))
  }))
  expect_equal(unname(fit$diagnostics[, c("Rhat", "ess_bulk", "ess_tail")]), unname(theirs),
               tolerance = 1e-8)
  expect_identical(rownames(fit$diagnostics), dimnames(draws)$variable)
  # the sum by which summary() knows the table belongs to the draws
  expect_identical(attr(fit$diagnostics, "draws_sum"), sum(draws))
})

test_that("a fit that has not converged warns, naming the parameters; one that has is silent", {
  d <- small_data()
  # 30 draws per chain cannot give a bulk ESS of 100 per chain
  expect_warning(bridge_reg(d$x, d$y, nsamp = 30, burn = 5, chains = 2, seed = 1),
                 "not have converged; .*bulk ESS below 200 \\(100 per chain\\): .*(tau|alpha)")
  # The normal mixture with tau, alpha and sigma^2 held mixes at once; then
  # shifting one chain's draws of 'a' makes the chains disagree.
  fit <- bridge_reg(d$x, d$y, method = "normals", nsamp = 2000, burn = 200,
                    tau = 1, alpha = 0.8, sig2 = 4, chains = 2, seed = 2)
  table <- expect_silent(Tarnwick:::warn_convergence(fit))
  expect_true(all(table[, "Rhat"] < 1.01 & table[, "ess_bulk"] > 200))
  apart <- fit
  apart$draws$beta[, 2, "a"] <- apart$draws$beta[, 2, "a"] + 1
  expect_warning(Tarnwick:::warn_convergence(apart), "split R-hat above 1.01: a \\(")
  # Draws constant within each chain, and chains too short, have neither
  # R-hat nor ESS: said, not passed over.
  stuck <- fit
  stuck$draws$beta[, 1, "b"] <- 1
  stuck$draws$beta[, 2, "b"] <- 2
  expect_warning(Tarnwick:::warn_convergence(stuck),
                 "no R-hat or ESS (draws constant within each chain, or too few): b.", fixed = TRUE)
  expect_warning(bridge_reg(d$x, d$y, nsamp = 2, burn = 0, chains = 2, seed = 1),
                 "or too few): (Intercept), a, b, c, sig2 and 2 more.", fixed = TRUE)
})

test_that("the advice of the convergence warning offers only the family's own methods", {
  d <- small_data()
  binary <- as.double(d$y > median(d$y))
  # more predictors than rows: the normals' collapsed chain is the one to
  # offer, never the triangles
  set.seed(8)
  wide <- matrix(rnorm(10 * 14), 10, 14)
  wide_y <- wide[, 1] + rnorm(10)
  proper <- bridge_prior(sig2_shape = 1, sig2_scale = 1)
  cases <- list(
    list(fit = function() bridge_reg(wide, wide_y, prior = proper, nsamp = 30, burn = 5, seed = 1),
         other = NULL),
    list(fit = function() bridge_reg(wide, wide_y, method = "triangles", prior = proper, nsamp = 30,
                                     burn = 5, seed = 1), other = "normals"),
    list(fit = function() bridge_reg(d$x, d$y, nsamp = 30, burn = 5, seed = 1),
         other = "normals"),
    list(fit = function() bridge_reg(d$x, d$y, method = "normals", nsamp = 30, burn = 5, seed = 1),
         other = "triangles"),
    list(fit = function() bridge_reg(d$x, binary, family = binomial(), nsamp = 30, burn = 5,
                                     seed = 1), other = NULL),
    list(fit = function() bridge_reg(d$x, d$y, family = student_t(), nsamp = 30, burn = 5,
                                     seed = 1), other = NULL))
  for (case in cases) {
    message <- tryCatch({
      case$fit()
      ""
    }, warning = function(w) conditionMessage(w))
    expect_match(message, "the chains may not have converged", fixed = TRUE)
    if (is.null(case$other)) {
      expect_no_match(message, "try method")
    } else {
      expect_match(message, sprintf("try method = \"%s\"", case$other), fixed = TRUE)
    }
  }
})

test_that("summary() uses the diagnostics of the fit while its draws are unchanged", {
  d <- small_data()
  fit <- unconverged_ok(bridge_reg(d$x, d$y, nsamp = 200, chains = 2, seed = 4))
  fresh <- fit
  fresh$diagnostics <- NULL
  expect_identical(summary(fit)$table, summary(fresh)$table)
  fit$draws$beta[, 2, "a"] <- fit$draws$beta[, 2, "a"] + 1
  expect_gt(summary(fit)$table["a", "Rhat"], 1.5)
})
