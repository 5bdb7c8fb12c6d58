# The conventions of R's model functions: the call, update(), printing.

test_that("fits record the generic's call, which update() evaluates again", {
  d <- small_data()
  fits <- list(
    formula = unconverged_ok(bridge_reg(y ~ a + b, data = d$frame, nsamp = 20, burn = 5, seed = 1)),
    matrix = unconverged_ok(bridge_reg(d$x, d$y, nsamp = 20, burn = 5, seed = 1)),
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
    again <- unconverged_ok(do.call(update, c(list(fit), changes[[name]])))
    expect_s3_class(again, class(fit))
    expect_identical(again$call[[names(changes[[name]])]], changes[[name]][[1]], info = name)
  }
  expect_identical(dim(unconverged_ok(update(fits$formula, nsamp = 10, chains = 1))$draws$beta),
                   c(10L, 1L, 2L))
  expect_identical(length(update(fits$path, ntau = 3)$tau), 3L)
  expect_output(print(summary(fits$formula)), "Call:\nbridge_reg(formula = y ~ a + b",
                fixed = TRUE)
})

test_that("print says N, P, the prior and the rows dropped for missing values", {
  d <- small_data()
  frame <- d$frame
  frame$a[c(2, 9)] <- NA
  fit <- unconverged_ok(bridge_reg(y ~ ., data = frame, nsamp = 20, burn = 5, seed = 1,
                                   alpha = 0.5,
                                   prior = bridge_prior(sig2_shape = 2, sig2_scale = 1)))
  out <- capture.output(print(fit))
  expect_true("N = 38 observations (2 dropped for missing values), P = 3 predictors and an intercept" %in% out)
  expect_true("Prior: sigma^2 ~ inverse gamma(2, 1), tau^(-alpha) ~ gamma(2, 2)" %in% out)
  expect_true("Held fixed: alpha = 0.5" %in% out)
  # R-hat with three decimals and small numbers in exponent form
  table <- Tarnwick:::signif_table(data.frame(mean = c(0.00000167, 150), Rhat = c(1.02, 1)), 3)
  expect_identical(table$mean, c("1.67e-06", "150"))
  expect_identical(table$Rhat, c("1.020", "1.000"))
})

test_that("nobs, vcov, confint and the na.exclude padding follow lm's conventions", {
  d <- small_data()
  frame <- d$frame
  frame$a[c(4, 11)] <- NA
  fit <- unconverged_ok(bridge_reg(y ~ ., data = frame, na.action = na.exclude,
                                   nsamp = 200, chains = 2, seed = 2))
  mode <- bridge_mode(y ~ ., data = frame, na.action = na.exclude, tau = 1, sig2 = 4)
  path <- bridge_path(y ~ ., data = frame, na.action = na.exclude, sig2 = 4, ntau = 4,
                      solver = "em")
  for (m in list(fit, mode, path)) expect_identical(nobs(m), 38L)
  for (m in list(fit, mode)) {
    expect_length(fitted(m), 40)
    expect_identical(unname(which(is.na(residuals(m)))), c(4L, 11L))
    expect_equal(residuals(m)[-c(4, 11)], d$y[-c(4, 11)] - fitted(m)[-c(4, 11)])
  }
  expect_identical(dim(predict(path)), c(40L, 4L))
  expect_identical(dim(predict(fit, interval = "prediction")), c(40L, 3L))
  omitted <- unconverged_ok(update(fit, na.action = na.omit))
  expect_length(fitted(omitted), 38)

  draws <- cbind(as.vector(fit$draws$intercept), matrix(fit$draws$beta, ncol = 3))
  expect_equal(vcov(fit), cov(draws), ignore_attr = TRUE)
  expect_identical(rownames(vcov(fit)), c("(Intercept)", "a", "b", "c"))
  ci <- confint(fit, c("b", "sig2"), level = 0.8)
  expect_identical(dimnames(ci), list(c("b", "sig2"), c("10 %", "90 %")))
  expect_equal(ci["sig2", ], quantile(fit$draws$sig2, c(0.1, 0.9)), ignore_attr = TRUE)
  expect_error(confint(fit, "nope"), "'parm'")

  # a path predicts as the modes at its values of tau (by EM, which
  # computes each mode on its own, so that the two agree exactly)
  at <- bridge_mode(y ~ ., data = frame, tau = path$tau[3], sig2 = 4, solver = "em")
  expect_equal(predict(path, d$frame[1:3, ])[, 3], predict(at, d$frame[1:3, ]))
})

test_that("wrong requests are errors that name the argument", {
  d <- small_data()
  fit <- unconverged_ok(bridge_reg(y ~ ., data = d$frame, nsamp = 20, seed = 1))
  mode <- bridge_mode(d$x, d$y, tau = 1, sig2 = 4)
  nd <- d$frame[1:2, ]
  nd$b <- as.character(nd$b)
  cases <- list(
    list(quote(predict(fit, d$frame, interval = "confidence")),
         "'interval' must be one of \"none\", \"credible\", \"prediction\", not \"confidence\""),
    list(quote(predict(fit, nd)), "variable 'b' was fitted with type \"numeric\""),
    list(quote(predict(fit, d$frame, level = 2)), "'level' must be in \\(0, 1\\)"),
    list(quote(predict(mode, d$x, interval = "credible")), "'interval': a posterior mode"),
    list(quote(predict(mode, data.frame(a = 1, b = "x", c = 2))), "column 'b' is not"),
    list(quote(bridge_reg(d$x, d$y, method = "nuts")), "'method' must be one of"))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], info = deparse(case[[1]]))
  }
  expect_identical(Tarnwick:::check_choice("cred", c("none", "credible"), "interval"), "credible")
})

test_that("verbose output says where a chain starts when X'X is singular", {
  set.seed(3)
  x <- matrix(rnorm(8 * 12), 8, 12)
  y <- drop(x[, 1:2] %*% c(2, -1)) + rnorm(8, sd = 0.3)
  out <- capture.output(unconverged_ok(
  bridge_reg(x, y, nsamp = 5, burn = 1, seed = 1, verbose = TRUE,
             prior = bridge_prior(sig2_shape = 1, sig2_scale = 1))))
  note <- grep("X'X is singular: the chains start at the minimum-norm", out)
  banner <- grep("^Warning: setting least squares estimate to 0.0", out)
  expect_length(note, 1L)
  expect_true(length(banner) >= 1L && note < banner[1])
  d <- small_data()
  out <- capture.output(unconverged_ok(bridge_reg(d$x, d$y, nsamp = 5, burn = 1, seed = 1,
                                                  verbose = TRUE)))
  expect_false(any(grepl("X'X is singular", out)))
  # A quiet fit says nothing of it, also where the check of its residuals
  # finds X'X singular (a column twice, which the rounding of the
  # decomposition shows in some designs and not in others).
  for (seed in 1:4) {
    set.seed(seed)
    x <- matrix(rnorm(90), 30, 3)
    x[, 3] <- x[, 1]
    expect_output(unconverged_ok(bridge_reg(x, rnorm(30), nsamp = 5, burn = 1, seed = 1)), NA,
                  label = paste("a quiet fit of a design with a column twice, seed", seed))
  }
})
