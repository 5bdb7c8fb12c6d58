# The automatic length: rounds of continued chains until the targets are
# met or a cap is reached, with the same draws as one run of the length it
# came to.

test_that("the automatic length meets its targets with the draws of one run of that length", {
  d <- small_data()
  fit <- expect_silent(bridge_reg(d$x, d$y, seed = 3))
  expect_identical(fit$chains, 4L)
  expect_identical(fit$auto$stopped, "converged")
  table <- fit$diagnostics
  expect_true(all(table[, c("ess_bulk", "ess_tail")] >= 400 & table[, "Rhat"] < 1.01))
  once <- bridge_reg(d$x, d$y, nsamp = fit$nsamp, seed = 3)
  expect_identical(fit$draws, once$draws)
  expect_identical(bridge_reg(d$x, d$y, seed = 3)$draws, fit$draws)
  expect_output(print(fit), sprintf("Automatic length: %d rounds? in [0-9.]+ s, stopped because every parameter has bulk and tail ESS >= 400 and R-hat < 1.01",
                                    fit$auto$rounds))
})

test_that("more rounds when the first falls short, and the caps stop them", {
  d <- small_data()
  # a first round of 50 draws cannot reach 400 effective draws: it takes
  # further rounds, each the continuation of the last
  fit <- bridge_reg(d$x, d$y, seed = 5, chains = 2,
                    nsamp = auto_length(first = 50, max_nsamp = 20000))
  expect_gt(fit$auto$rounds, 1L)
  expect_identical(fit$auto$stopped, "converged")
  expect_identical(fit$draws, bridge_reg(d$x, d$y, seed = 5, chains = 2, nsamp = fit$nsamp)$draws)
  # an unreachable target: the cap on draws stops the rounds, then the one
  # on time (which every round reaches), each reported
  capped <- unconverged_ok(bridge_reg(d$x, d$y, seed = 5, chains = 2,
                                      nsamp = auto_length(ess = 1e7, first = 40, max_nsamp = 130)))
  expect_identical(capped$auto$stopped, "max_nsamp")
  expect_gte(capped$nsamp, 130)
  expect_output(print(capped), "the cap of 130 draws per chain was reached before the targets")
  timed <- unconverged_ok(bridge_reg(d$x, d$y, seed = 5, chains = 2,
                                     nsamp = auto_length(ess = 1e7, first = 40, max_seconds = 1e-9)))
  expect_identical(timed$auto[c("rounds", "stopped")], list(rounds = 1L, stopped = "max_seconds"))
  expect_output(print(timed), "the time cap of 1e-09 s was reached")
})

test_that("the logistic family takes the automatic length too", {
  skip_if_not_installed("MASS")
  fit <- bridge_reg(type ~ ., data = MASS::Pima.tr, family = binomial(), seed = 2,
                    nsamp = auto_length(first = 200))
  expect_identical(fit$auto$stopped, "converged")
  expect_identical(fit$draws, bridge_reg(type ~ ., data = MASS::Pima.tr, family = binomial(),
                                         seed = 2, nsamp = fit$nsamp)$draws)
})

test_that("auto_length checks its arguments", {
  bad <- list(list(ess = -1), list(ess = NA), list(rhat = 1), list(first = 1),
              list(max_seconds = 0), list(max_nsamp = "a"))
  for (args in bad) expect_error(do.call(auto_length, args), info = names(args))
  expect_equal(auto_length(first = 5000, max_nsamp = 300)$first, 300)
})
