# bridge_continue(): a fit continued is the fit of the whole length with the
# same seed, draw for draw, for every scheme, chain and family, thinned or
# not, with or without its latent variables, wherever its chains ran; it
# keeps the call and the formula of the fit it continues.

continued_and_once <- function(first, more, ...) {
  unconverged_ok({
    once <- bridge_reg(..., nsamp = first + more)
    part <- bridge_reg(..., nsamp = first)
    list(continued = bridge_continue(part, more), once = once)
  })
}

test_that("a continued fit is the fit of the whole length, draw for draw", {
  d <- small_data()
  pima <- if (requireNamespace("MASS", quietly = TRUE)) MASS::Pima.tr[1:60, ]
  cases <- data.frame(
    method = c("triangles", "triangles", "normals", "normals", "triangles", "normals"),
    chain = c("improved", "original", "improved", "original", "improved", "improved"),
    thin = c(1, 1, 1, 1, 3, 2), keep_latent = c(FALSE, FALSE, FALSE, FALSE, TRUE, TRUE),
    alpha = c(NA, NA, NA, NA, 0.5, NA), stringsAsFactors = FALSE)
  for (i in seq_len(nrow(cases))) {
    case <- cases[i, ]
    alpha <- if (is.na(case$alpha)) NULL else case$alpha
    fits <- continued_and_once(12, 9, d$x, d$y, method = case$method, chain = case$chain,
                               thin = case$thin, keep_latent = case$keep_latent,
                               alpha = alpha, burn = 5, chains = 2, seed = 11)
    info <- paste(unlist(case), collapse = " ")
    expect_identical(fits$continued$draws, fits$once$draws, info = info)
    expect_equal(fits$continued$nsamp, 21)
    expect_identical(fits$continued$diagnostics, fits$once$diagnostics, info = info)
    expect_identical(coef(fits$continued), coef(fits$once), info = info)
  }
  # the logistic family, and a formula fit
  if (!is.null(pima)) {
    fits <- continued_and_once(10, 7, type ~ ., data = pima, family = binomial(), burn = 5,
                               chains = 2, seed = 5)
    expect_identical(fits$continued$draws, fits$once$draws)
  }
  fits <- continued_and_once(10, 7, y ~ a + b, data = d$frame, burn = 5, seed = 6)
  expect_identical(fits$continued$draws, fits$once$draws)
  expect_equal(predict(fits$continued, d$frame[1:3, ]), predict(fits$once, d$frame[1:3, ]))
  # continued twice
  twice <- unconverged_ok(bridge_continue(bridge_continue(
    bridge_reg(d$x, d$y, nsamp = 5, burn = 5, chains = 2, seed = 11), 4), 12))
  expect_identical(twice$draws, unconverged_ok(
    bridge_reg(d$x, d$y, nsamp = 21, burn = 5, chains = 2, seed = 11))$draws)
})

test_that("chains continue alike on forked processes and on a future plan", {
  skip_if_not_installed("future")
  skip_if_not_installed("future.apply")
  d <- small_data()
  unconverged_ok({
    once <- bridge_reg(d$x, d$y, method = "normals", nsamp = 20, burn = 5, chains = 3, seed = 4)
    part <- bridge_reg(d$x, d$y, method = "normals", nsamp = 8, burn = 5, chains = 3, seed = 4,
                       cores = 2)
    expect_identical(bridge_continue(part, 12, cores = 2)$draws, once$draws)
    old_plan <- future::plan(future::multisession, workers = 2)
    on.exit(future::plan(old_plan))
    part <- bridge_reg(d$x, d$y, method = "normals", nsamp = 8, burn = 5, chains = 3, seed = 4)
    expect_identical(bridge_continue(part, 12)$draws, once$draws)
  })
})

test_that("bridge_continue refuses what it cannot continue", {
  d <- small_data()
  fit <- unconverged_ok(bridge_reg(d$x, d$y, nsamp = 10, burn = 5, seed = 1))
  expect_error(bridge_continue(fit, 0), "'nsamp'")
  expect_error(bridge_continue(list(), 5), "a fit from bridge_reg")
})
