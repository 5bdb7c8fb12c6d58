# The progress of a fit's chains through progressr: one progressor per fit
# whose updates add up to the iterations of every chain, burn-in and
# sampling told apart, the same draws whatever the handlers do, nothing
# shown without a handler, and a handler that fails or interrupts ends
# the fit cleanly.

# Runs expr with progressr's conditions recorded (progressr enabled, as it
# is in an interactive session) and, when given, handler(p) called on each.
record_progress <- function(expr, handler = NULL) {
  old <- options(progressr.enable = TRUE, tarnwick.progress_seconds = 0)
  on.exit(options(old))
  seen <- list()
  value <- withCallingHandlers(expr, progression = function(p) {
    seen[[length(seen) + 1L]] <<- list(type = p$type, steps = p$steps, amount = p$amount,
                                       message = p$message)
    if (!is.null(handler)) handler(p)
  })
  list(value = value, seen = seen)
}

progress_of <- function(seen, type) Filter(function(p) identical(p$type, type), seen)

# The fits of the cases, each run with its arguments from 'd'.
progress_cases <- function() {
  d <- small_data()
  set.seed(4)
  counts <- rbinom(nrow(d$x), 1, plogis(scale(d$x[, "a"])[, 1]))
  list(
    list(name = "triangles", fit = function(...) bridge_reg(d$x, d$y, method = "triangles", ...)),
    list(name = "normals, original chain",
         fit = function(...) bridge_reg(d$x, d$y, method = "normals", chain = "original", ...)),
    list(name = "logistic",
         fit = function(...) bridge_reg(d$x, counts, family = binomial(), ...)),
    list(name = "student_t", fit = function(...) bridge_reg(d$x, d$y, family = student_t(4), ...)))
}

test_that("every chain reports its burn-in and sampling, adding up to the fit's iterations", {
  skip_if_not_installed("progressr")
  for (case in progress_cases()) {
    for (thin in c(1L, 3L)) {
      info <- paste(case$name, "thin", thin)
      nsamp <- 300L
      burn <- 120L
      quiet <- unconverged_ok(case$fit(nsamp = nsamp, burn = burn, thin = thin, chains = 2,
                                       seed = 11))
      # A handler that draws and re-seeds R's generator changes nothing.
      run <- record_progress(
        unconverged_ok(case$fit(nsamp = nsamp, burn = burn, thin = thin, chains = 2, seed = 11)),
        handler = function(p) {
          stats::runif(3)
          set.seed(1)
        })
      expect_identical(run$value$draws, quiet$draws, info = info)
      start <- progress_of(run$seen, "initiate")
      expect_length(start, 1L)
      per_chain <- burn + 1 + (nsamp - 1) * thin
      expect_equal(start[[1]]$steps, 2 * per_chain, info = info)
      updates <- progress_of(run$seen, "update")
      expect_equal(sum(vapply(updates, function(p) p$amount, 0)), 2 * per_chain, info = info)
      # Reports are throttled: never one per iteration.
      expect_lte(length(updates), 2 * 102, label = info)
      messages <- vapply(updates, function(p) paste(p$message, collapse = ""), "")
      expect_setequal(unique(messages), c("burn-in", "sampling"))
      expect_length(progress_of(run$seen, "finish"), 1L)
    }
  }
})

test_that("a continued fit reports its own iterations, no burn-in, and draws the same", {
  skip_if_not_installed("progressr")
  d <- small_data()
  fit <- unconverged_ok(bridge_reg(d$x, d$y, nsamp = 100, burn = 20, thin = 2, chains = 2,
                                   seed = 6))
  quiet <- unconverged_ok(bridge_continue(fit, nsamp = 150))
  run <- record_progress(unconverged_ok(bridge_continue(fit, nsamp = 150)))
  expect_identical(run$value$draws, quiet$draws)
  expect_equal(progress_of(run$seen, "initiate")[[1]]$steps, 2 * 150 * 2)
  updates <- progress_of(run$seen, "update")
  expect_equal(sum(vapply(updates, function(p) p$amount, 0)), 2 * 150 * 2)
  expect_true(all(vapply(updates, function(p) identical(p$message, "sampling"), TRUE)))
})

test_that("without a handler nothing is shown, and the default throttle makes few reports", {
  skip_if_not_installed("progressr")
  d <- small_data()
  old <- options(progressr.enable = TRUE)
  on.exit(options(old))
  expect_silent(fit <- unconverged_ok(bridge_reg(d$x, d$y, nsamp = 2000, burn = 100,
                                                 chains = 2, seed = 3)))
  # Under the default throttle a chain of a few tens of milliseconds
  # reports once or twice, whatever its length in iterations.
  seen <- list()
  withCallingHandlers(
    unconverged_ok(bridge_reg(d$x, d$y, nsamp = 2000, burn = 100, chains = 2, seed = 3)),
    progression = function(p) seen[[length(seen) + 1L]] <<- p$type)
  expect_lte(sum(seen == "update"), 2 * 102)
  expect_gte(sum(seen == "update"), 2)
})

test_that("forked chains and chains on a future plan report their iterations too", {
  skip_if_not_installed("progressr")
  skip_on_os("windows")
  d <- small_data()
  total <- 3 * (20 + 1 + (50 - 1))
  serial <- unconverged_ok(bridge_reg(d$x, d$y, nsamp = 50, burn = 20, chains = 3, seed = 8))
  forked <- record_progress(unconverged_ok(bridge_reg(d$x, d$y, nsamp = 50, burn = 20,
                                                      chains = 3, cores = 2, seed = 8)))
  expect_identical(forked$value$draws, serial$draws)
  updates <- progress_of(forked$seen, "update")
  expect_equal(sum(vapply(updates, function(p) p$amount, 0)), total)
  expect_gt(length(updates), 3)
  skip_if_not_installed("future")
  skip_if_not_installed("future.apply")
  old_plan <- future::plan(future::multisession, workers = 2)
  on.exit(future::plan(old_plan))
  remote <- record_progress(unconverged_ok(bridge_reg(d$x, d$y, nsamp = 50, burn = 20,
                                                      chains = 3, seed = 8)))
  expect_identical(remote$value$draws, serial$draws)
  updates <- progress_of(remote$seen, "update")
  expect_equal(sum(vapply(updates, function(p) p$amount, 0)), total)
  expect_gt(length(updates), 3)
})

test_that("an error or an interrupt in a handler ends the fit and leaves the session as it was", {
  skip_if_not_installed("progressr")
  d <- small_data()
  reference <- unconverged_ok(bridge_reg(d$x, d$y, nsamp = 400, burn = 50, chains = 2, seed = 5))
  outcomes <- list(
    error = function() stop("the handler failed"),
    interrupt = function() tools::pskill(Sys.getpid(), tools::SIGINT))
  for (name in names(outcomes)) {
    set.seed(99)
    before <- .Random.seed
    sinks <- sink.number()
    fires <- 0L
    result <- tryCatch(
      record_progress(bridge_reg(d$x, d$y, nsamp = 400, burn = 50, chains = 2, seed = 5),
                      handler = function(p) {
                        if (identical(p$type, "update")) {
                          fires <<- fires + 1L
                          if (fires == 2L) outcomes[[name]]()
                        }
                      }),
      error = function(e) conditionMessage(e),
      interrupt = function(e) "interrupted")
    expect_identical(result, if (name == "error") "the handler failed" else "interrupted",
                     info = name)
    expect_identical(.Random.seed, before, info = name)
    expect_identical(sink.number(), sinks, info = name)
    again <- unconverged_ok(bridge_reg(d$x, d$y, nsamp = 400, burn = 50, chains = 2, seed = 5))
    expect_identical(again$draws, reference$draws, info = name)
  }
})

test_that("the chain entry refuses a progress report that is not a function", {
  d <- small_data()
  settings <- list(family = "gaussian", mixture = "normals", chain = "improved",
                   prior = c(2, 2, 2, 2, 1, 1), known = c(0, 0, 0), nsamp = 5, burn = 2,
                   ortho = FALSE, thin = 1, keep_latent = FALSE, build = "standard",
                   progress = "not a function", progress_seconds = 0)
  expect_error(.Call("bridge_chain_call", list(y = d$y, X = scale(d$x)), settings,
                     PACKAGE = "Tarnwick"),
               "'progress' must be a function", class = "tarnwick_entry_error")
})
