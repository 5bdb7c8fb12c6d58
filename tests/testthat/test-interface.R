# The conventions of R's model functions: the call, update(), printing.

test_that("fits record the generic's call, which update() evaluates again", {
  d <- small_data()
  fits <- list(
    formula = suppressWarnings(bridge_reg(y ~ a + b, data = d$frame, nsamp = 20, burn = 5, seed = 1)),
    matrix = suppressWarnings(bridge_reg(d$x, d$y, nsamp = 20, burn = 5, seed = 1)),
    mode = bridge_mode(y ~ ., data = d$frame, tau = 0.5, sig2 = 4),
    mode_matrix = bridge_mode(d$x, d$y, tau = 0.5, sig2 = 4),
    path = bridge_path(y ~ ., data = d$frame, sig2 = 4, ntau = 5))
  generics <- c(formula = "bridge_reg", matrix = "bridge_reg", mode = "bridge_mode",
                mode_matrix = "bridge_mode", path = "bridge_path")
  changes <- list(formula = list(nsamp = 10), matrix = list(nsamp = 10),
                  mode = list(tau = 0.05), mode_matrix = list(tau = 0.05),
                  path = list(ntau = 3))
  for (name in names(fits)) {
    fit <- fits[[name]]
    expect_identical(fit$call[[1]], as.name(generics[[name]]), info = name)
    again <- suppressWarnings(do.call(update, c(list(fit), changes[[name]])))
    expect_s3_class(again, class(fit))
    expect_identical(again$call[[names(changes[[name]])]], changes[[name]][[1]], info = name)
  }
  expect_identical(dim(suppressWarnings(update(fits$formula, nsamp = 10))$draws$beta), c(10L, 1L, 2L))
  expect_identical(length(update(fits$path, ntau = 3)$tau), 3L)
  expect_output(print(summary(fits$formula)), "Call:\nbridge_reg(formula = y ~ a + b",
                fixed = TRUE)
})

test_that("print says N, P, the prior and the rows dropped for missing values", {
  d <- small_data()
  frame <- d$frame
  frame$a[c(2, 9)] <- NA
  fit <- suppressWarnings(bridge_reg(y ~ ., data = frame, nsamp = 20, burn = 5, seed = 1,
                                     alpha = 0.5, prior = bridge_prior(sig2_shape = 2, sig2_scale = 1)))
  out <- capture.output(print(fit))
  expect_true("N = 38 observations (2 dropped for missing values), P = 3 predictors and an intercept" %in% out)
  expect_true("Prior: sigma^2 ~ inverse gamma(2, 1), tau^(-alpha) ~ gamma(2, 2)" %in% out)
  expect_true("Held fixed: alpha = 0.5" %in% out)
  # R-hat with three decimals and small numbers in exponent form
  table <- Tarnwick:::signif_table(data.frame(mean = c(0.00000167, 150), Rhat = c(1.02, 1)), 3)
  expect_identical(table$mean, c("1.67e-06", "150"))
  expect_identical(table$Rhat, c("1.020", "1.000"))
})
