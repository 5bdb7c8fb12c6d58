# The automatic length: rounds of continued chains until the targets are
# met or a cap is reached, with the same draws as one run of the length it
# came to.

# A clock for the rounds that moves by 'step' seconds each time it is read,
# whatever the machine's speed. With progress reports throttled to never,
# a chain reports only its last iterations, so the clock is read as often
# on every machine.
fake_clock <- function(step) {
  now <- 0
  function() {
    now <<- now + step
    now
  }
}
timed_rule <- function(step, ...) {
  rule <- auto_length(...)
  rule$clock <- fake_clock(step)
  rule
}

test_that("the automatic length meets its targets with the draws of one run of that length", {
  d <- small_data()
  # a clock that never moves: no notice of a long wait, and no time cap
  fit <- expect_silent(bridge_reg(d$x, d$y, seed = 3, nsamp = timed_rule(0)))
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
  warned <- character()
  capped <- withCallingHandlers(
    bridge_reg(d$x, d$y, seed = 5, chains = 2,
               nsamp = auto_length(ess = 1e7, first = 40, max_nsamp = 130)),
    warning = function(w) {
      warned <<- c(warned, conditionMessage(w))
      invokeRestart("muffleWarning")
    })
  expect_identical(capped$auto$stopped, "max_nsamp")
  expect_match(warned, "the automatic length stopped at the cap of 130 draws per chain after [0-9]+ rounds \\(130 draws per chain", all = FALSE)
  expect_gte(capped$nsamp, 130)
  expect_output(print(capped), "the cap of 130 draws per chain was reached before the targets")
  # a continued fit's account says what was added after the rounds
  longer <- unconverged_ok(bridge_continue(capped, 70))
  expect_output(print(longer), "was reached before the targets .*; then continued by 70 draws per chain")
  # a last round cut by the clock says so even when the targets were met
  cut <- list(rule = unclass(auto_length())[c("ess", "rhat", "first", "max_nsamp", "max_seconds")],
              rounds = 2L, seconds = 600, stopped = "converged", cut = TRUE)
  expect_match(Tarnwick:::auto_length_line(cut),
               "R-hat < 1.01, in a last round cut to end by the time cap; another machine may stop at another length",
               fixed = TRUE)
  timed <- unconverged_ok(bridge_reg(d$x, d$y, seed = 5, chains = 2,
                                     nsamp = auto_length(ess = 1e7, first = 40, max_seconds = 1e-9)))
  expect_identical(timed$auto[c("rounds", "stopped")], list(rounds = 1L, stopped = "max_seconds"))
  expect_output(print(timed), "the time cap of 1e-09 s was reached")
})

test_that("a long wait is told early, and the time cap cuts the round that would pass it", {
  saved <- options(tarnwick.progress_seconds = 1e9)
  on.exit(options(saved), add = TRUE)
  d <- small_data()
  # 100 s per reading of the clock: the first round looks long as it runs
  # and after it, and the second would end past the cap of 1000 s
  messages <- character()
  warnings <- character()
  fit <- withCallingHandlers(
    bridge_reg(d$x, d$y, seed = 5, chains = 2,
               nsamp = timed_rule(100, ess = 1e7, first = 40, max_seconds = 1000)),
    message = function(m) {
      messages <<- c(messages, conditionMessage(m))
      invokeRestart("muffleMessage")
    },
    warning = function(w) {
      warnings <<- c(warnings, conditionMessage(w))
      invokeRestart("muffleWarning")
    })
  expect_length(messages, 2L)
  expect_match(messages[1L], "its first round will take about [0-9.]+ (s|min) more; further rounds may follow, up to the time cap of 1000 s")
  expect_match(messages[1L], "The 2 chains run one after another; cores = 2 runs them at once")
  expect_match(messages[2L], "after a first round of 40 draws per chain .* the smallest bulk or tail ESS is [0-9]+ of 1e\\+07; more than the cap of 100000 draws per chain are needed")
  expect_match(messages[2L], "past the time cap of 1000 s .* which will stop the rounds first")
  expect_identical(fit$auto[c("stopped", "cut")], list(stopped = "max_seconds", cut = TRUE))
  # the cut round ended the rounds near the cap, short of the draws the
  # ESS asked for (three times those so far at most)
  expect_lt(fit$auto$seconds, 1500)
  expect_lt(fit$nsamp, 100000)
  expect_match(warnings, "automatic length stopped at the time cap of 1000 s after [0-9]+ rounds", all = FALSE)
  expect_match(warnings, "fall short. Continue with bridge_continue\\(fit, [0-9]+\\), or give more time", all = FALSE)
  expect_output(print(fit), "the time cap of 1000 s was reached before the targets")
  # the draws are still those of one run of the length reached
  expect_identical(fit$draws, unconverged_ok(
    bridge_reg(d$x, d$y, seed = 5, chains = 2, nsamp = fit$nsamp))$draws)
  # no notice on a chain whose clock is quick, and none on a cluster
  quick <- unconverged_ok(expect_no_message(
    bridge_reg(d$x, d$y, seed = 5, chains = 2,
               nsamp = timed_rule(1e-3, ess = 1e7, first = 40, max_nsamp = 100))))
  expect_identical(quick$auto$stopped, "max_nsamp")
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
