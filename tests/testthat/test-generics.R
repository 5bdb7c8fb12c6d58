# The generics that users of lm, glm and rstanarm reach for, each against
# its counterpart: lm's own result where one exists, else the quantity the
# counterpart's documentation defines, computed here from the draws.

gaussian_fit <- function() {
  bridge_reg(y ~ bmi + bp + s5, data = diabetes, nsamp = 2000, burn = 200, chains = 2, seed = 3)
}

test_that("the generics of a Gaussian fit match lm's and rstanarm's meanings", {
  fit <- gaussian_fit()
  ols <- lm(y ~ bmi + bp + s5, data = diabetes)
  draws <- as.array(fit)
  sd_draws <- sqrt(as.vector(fit$draws$sig2))
  cases <- list(
    list("sigma() is the posterior median of sigma", sigma(fit), median(sd_draws)),
    list("sigma(stat = 'mean') is its mean", sigma(fit, stat = "mean"), mean(sd_draws)),
    list("family() is gaussian()", family(fit)$family, "gaussian"),
    list("predict on the response scale is the link scale",
         predict(fit, type = "response"), predict(fit)),
    list("model.matrix() is lm's", model.matrix(fit),
         model.matrix(ols)[, , drop = FALSE]),
    list("confint() takes positions as lm's does",
         confint(fit, 2:3), confint(fit, c("bmi", "bp"))),
    list("coef(stat = 'median') gives medians",
         coef(fit, stat = "median")[["bmi"]], median(draws[, , "bmi"])),
    list("posterior_interval() gives central 90% intervals of every parameter",
         posterior_interval(fit)["bmi", ],
         setNames(quantile(draws[, , "bmi"], c(0.05, 0.95), names = FALSE), c("5%", "95%"))),
    list("posterior_interval() covers the sampled scalars", rownames(posterior_interval(fit)),
         dimnames(draws)$variable))
  for (case in cases) {
    expect_equal(case[[2]], case[[3]], info = case[[1]], ignore_attr = "assign")
  }
  # an independent check: with 442 rows and 3 predictors the posterior of
  # sigma sits on lm's estimate
  expect_equal(sigma(fit), sigma(ols), tolerance = 0.03)
  expect_error(confint(fit, 99), "positions \\(1 to 7\\)")
  expect_error(posterior_interval(fit, prob = 1.5), "'prob'")
  expect_error(coef(fit, stat = "mode"), "'stat'")
})

test_that("prior_summary() states the priors and what standardising does to tau", {
  fit <- unconverged_ok(bridge_reg(y ~ bmi + bp, data = diabetes, nsamp = 50, burn = 10,
                                   seed = 1, alpha = 0.5,
                                   prior = bridge_prior(sig2_shape = 2, sig2_scale = 1)))
  ps <- prior_summary(fit)
  expect_identical(ps$alpha, "held at 0.5")
  expect_identical(ps$sig2, "sigma^2 ~ inverse gamma(shape 2, scale 1)")
  expect_identical(ps$tau, "tau^(-alpha) ~ gamma(shape 2, rate 2)")
  expect_equal(ps$adjusted$tau_factor, 1 / c(sd(diabetes$bmi), sd(diabetes$bp)))
  out <- capture.output(print(ps))
  expect_true(any(grepl("tau x tau_factor", out, fixed = TRUE)))
  unscaled <- unconverged_ok(update(fit, standardize = FALSE))
  expect_null(prior_summary(unscaled)$adjusted)
})

test_that("the generics of a logistic fit match glm's meanings", {
  skip_if_not_installed("MASS")
  fit <- unconverged_ok(bridge_reg(type ~ glu + bmi, data = MASS::Pima.tr,
                                   family = binomial(), nsamp = 300, burn = 50, seed = 1))
  expect_identical(family(fit)$family, "binomial")
  expect_identical(family(fit)$link, "logit")
  expect_identical(sigma(fit), 1)
  expect_identical(colnames(posterior_interval(fit, prob = 0.5)), c("25%", "75%"))
  expect_false("sig2" %in% names(prior_summary(fit)))
})

test_that("print says which summary coef() gives", {
  fit <- gaussian_fit()
  out <- capture.output(print(fit))
  expect_true(any(grepl("coef() gives the means", out, fixed = TRUE)))
  expect_true(any(grepl("median", out, fixed = TRUE)))
})

test_that("interval labels never overlap, even for adjacent signals among hundreds", {
  set.seed(1)
  n_par <- 300
  draws <- array(rnorm(400 * 2 * n_par, sd = 0.2), c(400, 2, n_par),
                 dimnames = list(NULL, NULL, paste0("x", seq_len(n_par))))
  draws[, , 150:152] <- draws[, , 150:152] + 3          # three neighbours
  draws[, , 10] <- draws[, , 10] - 2
  pdf(NULL, width = 7, height = 7)
  on.exit(dev.off())
  heights <- Tarnwick:::interval_plot(draws, dimnames(draws)[[3]], "coefficient")
  expect_length(heights, 4L)
  gap <- strheight("M", cex = 0.7) * 1.3
  expect_gt(min(diff(sort(heights))), gap * (1 - 1e-9))
  # inside the plot's height, next to their rows
  usr <- par("usr")
  expect_true(all(heights >= usr[3] & heights <= usr[4]))
})
