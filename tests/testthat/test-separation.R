# Separation of a logistic fit's response is found before any draw, the
# separating predictors are named, and an overlapping response passes.

test_that("complete and quasi-complete separation are named before sampling", {
  set.seed(51)
  n <- 40
  x1 <- rnorm(n)
  x2 <- rnorm(n)
  noise <- rnorm(n)
  x <- cbind(x1 = x1, x2 = x2, noise = noise)
  overlap <- rbinom(n, 1, plogis(x1))
  # x1 + x2 > 0.3 splits the outcomes, though neither predictor does alone.
  combined <- as.numeric(x1 + x2 > 0.3)
  # A row on the boundary x1 = 0 with both outcomes: quasi-complete.
  xq <- rbind(x, c(0, 0, 0), c(0, 0, 0))
  quasi <- c(as.numeric(x1 > 0), 1, 0)
  cases <- list(
    list("x1 alone", x, as.numeric(x1 > 0.2), "completely separated by x1: "),
    list("x1 + x2", x, combined, "completely separated by x1, x2: "),
    list("a boundary row of both outcomes", xq, quasi, "quasi-completely separated by x1: "),
    list("overlapping outcomes", x, overlap, NA))
  for (case in cases) {
    said <- character(0)
    withCallingHandlers(
      Tarnwick:::warn_separation(case[[2]], case[[3]], rep(1, length(case[[3]])), TRUE),
      warning = function(w) {
        said <<- c(said, conditionMessage(w))
        invokeRestart("muffleWarning")
      })
    if (is.na(case[[4]])) {
      expect(length(said) == 0L, sprintf("%s: warns '%s'", case[[1]], paste(said, collapse = "")))
    } else {
      expect(length(said) == 1L && startsWith(said, paste("the response is", case[[4]])),
             sprintf("%s: says '%s'", case[[1]], paste(said, collapse = "")))
      expect(grepl("flat prior of the intercept the posterior may be improper", said[1],
                   fixed = TRUE), case[[1]])
    }
  }
  # The separating direction puts the successes on one side and the
  # failures on the other, and leaves out the predictor that plays no part.
  found <- Tarnwick:::find_separation(x, combined, rep(1, n), TRUE)
  side <- drop(cbind(1, x) %*% found$direction)
  expect_true(all(side[combined == 1] >= -1e-9) && all(side[combined == 0] <= 1e-9))
  expect_gt(max(abs(side)), 1e-6)
  expect_equal(unname(found$direction["noise"]), 0)
})

test_that("binomial counts separate only through rows of a single outcome", {
  x <- cbind(dose = c(-2, -1, 0, 1, 2))
  trials <- c(5, 5, 5, 5, 5)
  # Rows of both outcomes at every dose but the ends: nothing separates.
  expect_null(Tarnwick:::find_separation(x, c(0, 1, 2, 4, 5), trials, TRUE))
  # Every trial of the low doses failed, every trial of the high ones succeeded.
  found <- Tarnwick:::find_separation(x, c(0, 0, 0, 5, 5), trials, TRUE)
  expect_identical(found$predictors, "dose")
  expect_true(found$complete)
  # Rows without trials say nothing.
  expect_null(Tarnwick:::find_separation(x, c(0, 1, 0, 4, 0), c(5, 5, 0, 5, 0), TRUE))
})

test_that("a separated logistic fit warns through bridge_reg, before the chains", {
  set.seed(52)
  x <- cbind(a = rnorm(30), b = rnorm(30))
  y <- as.numeric(x[, "a"] > 0)
  # An argument refused after the check: the warning comes, and no chain runs.
  said <- character(0)
  stopped <- tryCatch(withCallingHandlers(
    bridge_reg(x, y, family = "binomial", nsamp = 5, burn = 0, seed = 1, cl = "no cluster"),
    warning = function(w) {
      said <<- c(said, conditionMessage(w))
      invokeRestart("muffleWarning")
    }), error = conditionMessage)
  expect_match(stopped, "'cl' must be NULL or a cluster", fixed = TRUE)
  expect_match(paste(said, collapse = ""), "the response is completely separated by a: ",
               fixed = TRUE)
})
