# bridge_continue(): a fit continued from the last state of its chains is
# the fit of the whole length with the same seed, draw for draw, for every
# scheme, chain and family, thinned or not, with or without its latent
# variables, wherever its chains ran; it keeps the formula of the fit it
# continues, its call asks for the whole length, and it holds per chain
# what the next iteration reads, not the draws.

continued_and_once <- function(first, more, ...) {
  unconverged_ok({
    once <- bridge_reg(..., nsamp = first + more)
    part <- bridge_reg(..., nsamp = first)
    list(continued = bridge_continue(part, more), once = once)
  })
}

expect_same_fit <- function(fits, info) {
  expect_identical(fits$continued$draws, fits$once$draws, info = info)
  expect_identical(fits$continued$nsamp, fits$once$nsamp, info = info)
  expect_identical(fits$continued$diagnostics, fits$once$diagnostics, info = info)
  expect_identical(fits$continued$continuation$starts, fits$once$continuation$starts,
                   info = info)
}

test_that("a continued linear fit is the fit of the whole length, draw for draw", {
  d <- small_data()
  cases <- data.frame(
    method = c("triangles", "triangles", "normals", "normals", "triangles", "normals",
               "normals"),
    chain = c("improved", "original", "improved", "original", "improved", "improved",
              "original"),
    thin = c(1, 1, 1, 1, 3, 2, 1), keep_latent = c(FALSE, FALSE, FALSE, FALSE, TRUE, TRUE, TRUE),
    alpha = c(NA, NA, NA, NA, 0.5, NA, NA), tau = c(NA, NA, NA, NA, NA, NA, 2),
    stringsAsFactors = FALSE)
  for (i in seq_len(nrow(cases))) {
    case <- cases[i, ]
    held <- function(value) if (is.na(value)) NULL else value
    fits <- continued_and_once(12, 9, d$x, d$y, method = case$method, chain = case$chain,
                               thin = case$thin, keep_latent = case$keep_latent,
                               alpha = held(case$alpha), tau = held(case$tau), burn = 5,
                               chains = 2, seed = 11)
    expect_same_fit(fits, paste(unlist(case), collapse = " "))
  }
  # more predictors than observations: the collapsed scale step of the
  # improved normal chain, and the fast coefficient draw of the original
  set.seed(2)
  wide <- matrix(rnorm(15 * 25), 15)
  wide_y <- wide[, 1] * 2 + rnorm(15)
  for (chain in c("improved", "original")) {
    fits <- continued_and_once(12, 9, wide, wide_y, method = "normals", chain = chain,
                               prior = bridge_prior(sig2_shape = 1, sig2_scale = 1), burn = 5,
                               chains = 2, seed = 11)
    expect_true(fits$once$collapsed || fits$once$fast_draw)
    expect_same_fit(fits, paste("P > N", chain))
  }
  # a formula fit keeps its formula; continued twice
  fits <- continued_and_once(10, 7, y ~ a + b, data = d$frame, burn = 5, chains = 1, seed = 6)
  expect_same_fit(fits, "formula")
  expect_identical(predict(fits$continued, d$frame[1:3, ]), predict(fits$once, d$frame[1:3, ]))
  # update() makes the continued fit again, not the fit it continued
  longer <- unconverged_ok(bridge_continue(
    bridge_reg(y ~ a + b, data = d$frame, nsamp = 10, burn = 5, chains = 1, seed = 6), 7))
  expect_equal(longer$call$nsamp, 17)
  expect_identical(unconverged_ok(update(longer))$draws, longer$draws)
  twice <- unconverged_ok(bridge_continue(bridge_continue(
    bridge_reg(d$x, d$y, nsamp = 5, burn = 5, chains = 2, seed = 11), 4), 12))
  expect_identical(twice$draws, unconverged_ok(
    bridge_reg(d$x, d$y, nsamp = 21, burn = 5, chains = 2, seed = 11))$draws)
})

test_that("every other family continues draw for draw, its df or size included", {
  skip_if_not_installed("MASS")
  d <- small_data()
  set.seed(3)
  counts <- data.frame(x1 = rnorm(40), x2 = rnorm(40), exposure = runif(40, 1, 3))
  counts$y <- rnbinom(40, size = 2, mu = counts$exposure * exp(0.5 + 0.6 * counts$x1))
  pima <- MASS::Pima.tr[1:60, ]
  cases <- list(
    binomial = list(type ~ ., data = pima, family = binomial()),
    student_t = list(y ~ ., data = d$frame, family = student_t()),
    laplace = list(y ~ ., data = d$frame, family = laplace()),
    negative_binomial = list(y ~ x1 + x2 + offset(log(exposure)), data = counts,
                             family = negative_binomial()),
    poisson = list(y ~ x1 + x2 + offset(log(exposure)), data = counts, family = poisson()))
  for (name in names(cases)) {
    fits <- do.call(continued_and_once,
                    c(list(10, 7), cases[[name]], list(burn = 5, chains = 2, seed = 5)))
    expect_same_fit(fits, name)
  }
  expect_true(all(is.finite(fits$continued$draws$beta)))
})

test_that("chains continue alike on forked processes and on a future plan", {
  skip_if_not_installed("future")
  skip_if_not_installed("future.apply")
  skip_if_not_installed("MASS")
  d <- small_data()
  pima <- MASS::Pima.tr[1:60, ]
  unconverged_ok({
    once <- bridge_reg(d$x, d$y, method = "normals", nsamp = 20, burn = 5, chains = 3, seed = 4)
    part <- bridge_reg(d$x, d$y, method = "normals", nsamp = 8, burn = 5, chains = 3, seed = 4,
                       cores = 2)
    # the fit's cores by default
    expect_identical(bridge_continue(part, 12)$draws, once$draws)
    logit_once <- bridge_reg(type ~ ., data = pima, family = binomial(), nsamp = 20, burn = 5,
                             chains = 2, seed = 4)
    old_plan <- future::plan(future::multisession, workers = 2)
    on.exit(future::plan(old_plan))
    part <- bridge_reg(d$x, d$y, method = "normals", nsamp = 8, burn = 5, chains = 3, seed = 4)
    expect_identical(bridge_continue(part, 12)$draws, once$draws)
    logit <- bridge_reg(type ~ ., data = pima, family = binomial(), nsamp = 8, burn = 5,
                        chains = 2, seed = 4)
    expect_identical(bridge_continue(logit, 12)$draws, logit_once$draws)
  })
})

test_that("chains continue alike on a socket cluster", {
  d <- small_data()
  cl <- parallel::makePSOCKcluster(2)
  on.exit(parallel::stopCluster(cl))
  unconverged_ok({
    once <- bridge_reg(d$x, d$y, nsamp = 20, burn = 5, chains = 3, seed = 4)
    # the fit and its continuation on the cluster, or the continuation only
    part <- bridge_reg(d$x, d$y, nsamp = 8, burn = 5, chains = 3, seed = 4, cl = cl)
    expect_identical(bridge_continue(part, 12, cl = cl)$draws, once$draws)
    part <- bridge_reg(d$x, d$y, nsamp = 8, burn = 5, chains = 3, seed = 4)
    expect_identical(bridge_continue(part, 12, cl = cl)$draws, once$draws)
  })
})

test_that("a fit holds where its chains stand, not their draws", {
  d <- small_data()
  sizes <- vapply(c(10, 2000), function(nsamp) {
    fit <- unconverged_ok(bridge_reg(d$x, d$y, method = "normals", keep_latent = TRUE,
                                     nsamp = nsamp, burn = 5, chains = 2, seed = 1))
    as.numeric(object.size(fit$continuation))
  }, 0)
  expect_identical(sizes[1], sizes[2])
})

test_that("bridge_continue refuses what it cannot continue", {
  d <- small_data()
  fit <- unconverged_ok(bridge_reg(d$x, d$y, nsamp = 10, burn = 5, chains = 1, seed = 1))
  expect_error(bridge_continue(fit, 0), "'nsamp'")
  expect_error(bridge_continue(fit, 5, cores = 0), "'cores'")
  expect_error(bridge_continue(list(), 5), "a fit from bridge_reg")
})
