# What users of lm(), glm() and rstanarm reach for on a fit, checked
# against what those give for the same model.

quick_fit <- function(...) {
  unconverged_ok(bridge_reg(..., nsamp = 200, burn = 50, chains = 2, seed = 1))
}

test_that("as.matrix and as.data.frame give one row per draw, the chains one after the other", {
  fit <- quick_fit(mpg ~ wt + hp, data = mtcars)
  draws <- as.array(fit)
  m <- as.matrix(fit)
  expect_identical(dim(m), c(400L, 6L))
  expect_identical(colnames(m), dimnames(draws)$variable)
  expect_identical(m[201, ], draws[1, 2, ])
  expect_equal(colMeans(m)[c("(Intercept)", "wt", "hp")], coef(fit))
  frame <- as.data.frame(fit)
  expect_s3_class(frame, "data.frame")
  expect_identical(names(frame), colnames(m))
  expect_identical(frame$wt, m[, "wt"])
})

test_that("formula() gives the model formula alone, as for lm, and a matrix fit says it has none", {
  want <- formula(lm(mpg ~ ., data = mtcars[c("mpg", "wt", "hp")]))
  fits <- list(
    reg = quick_fit(mpg ~ ., data = mtcars[c("mpg", "wt", "hp")]),
    mode = bridge_mode(mpg ~ ., data = mtcars[c("mpg", "wt", "hp")], tau = 1, alpha = 0.5),
    path = bridge_path(mpg ~ ., data = mtcars[c("mpg", "wt", "hp")], alpha = 0.5, ntau = 5),
    cv = cv_bridge_path(mpg ~ ., data = mtcars[c("mpg", "wt", "hp")], alpha = 0.5, ntau = 5,
                        nfolds = 4))
  for (name in names(fits)) {
    got <- formula(fits[[name]])
    expect_identical(class(got), "formula", info = name)
    expect_identical(deparse(got), deparse(want), info = name)
    expect_identical(names(attributes(got)), c("class", ".Environment"), info = name)
  }
  matrix_fit <- quick_fit(as.matrix(mtcars[c("wt", "hp")]), mtcars$mpg)
  expect_error(formula(matrix_fit), "made from a matrix and has no formula")
})

test_that("coef() of the summary is its table as a matrix, as for lm", {
  fit <- quick_fit(mpg ~ wt + hp, data = mtcars)
  s <- summary(fit)
  table <- coef(s)
  expect_true(is.matrix(table))
  expect_identical(dimnames(table), list(rownames(s$table), names(s$table)))
  expect_equal(table["wt", "mean"], unname(coef(fit)["wt"]))
})

test_that("residuals of glm's types are glm's at the posterior mean, and padded as glm's under na.exclude", {
  aq <- airquality[c("Ozone", "Wind", "Temp")]
  aq$Ozone <- round(aq$Ozone)
  # a nearly flat prior (tau held large), so that the posterior means of the
  # fitted values are close to glm's estimates
  cases <- list(
    gaussian = list(formula = mpg ~ wt + hp, data = mtcars, family = gaussian()),
    binomial = list(formula = type ~ glu + bmi + ped, data = MASS::Pima.tr, family = binomial()),
    poisson = list(formula = Ozone ~ Wind + Temp, data = aq, family = poisson()))
  for (name in names(cases)) {
    case <- cases[[name]]
    fit <- quick_fit(case$formula, data = case$data, family = case$family, tau = 1e3,
                     alpha = 1, na.action = na.exclude)
    reference <- glm(case$formula, data = case$data, family = case$family,
                     na.action = na.exclude)
    expect_identical(is.na(fitted(fit)), is.na(fitted(reference)), info = name)
    for (type in c("response", "pearson", "deviance")) {
      got <- residuals(fit, type = type)
      want <- residuals(reference, type = type)
      expect_identical(names(got), names(want), info = paste(name, type))
      expect_identical(is.na(got), is.na(want), info = paste(name, type))
      expect_lt(max(abs(got - want), na.rm = TRUE), 0.05 * max(abs(want), na.rm = TRUE))
    }
  }
  expect_error(residuals(fit, type = "working"), "'type' must be one of")
  robust <- quick_fit(stack.loss ~ ., data = stackloss, family = student_t())
  expect_error(residuals(robust, type = "pearson"), "type = \"response\" gives")
  expect_equal(residuals(robust, type = "response"), stackloss$stack.loss - fitted(robust),
               ignore_attr = TRUE)
})

test_that("intervals of lm's names that a fit has not are refused with the name of their counterpart", {
  fits <- list(
    gaussian = quick_fit(mpg ~ wt + hp, data = mtcars),
    binomial = quick_fit(type ~ glu + bmi, data = MASS::Pima.tr, family = binomial()),
    poisson = quick_fit(breaks ~ wool + tension, data = warpbreaks, family = poisson()))
  mean_hint <- "not \"confidence\": the interval of the mean is interval = \"credible\""
  new_hint <- "not \"prediction\": predictive_interval() gives the intervals of new observations"
  cases <- list(list("gaussian", "confidence", mean_hint), list("binomial", "confidence", mean_hint),
                list("poisson", "confidence", mean_hint), list("binomial", "prediction", new_hint),
                list("poisson", "prediction", new_hint))
  for (case in cases) {
    expect_error(predict(fits[[case[[1]]]], interval = case[[2]]), case[[3]], fixed = TRUE,
                 info = paste(case[[1]], case[[2]]))
  }
  expect_identical(dim(predict(fits$gaussian, mtcars[1:2, ], interval = "prediction")), c(2L, 3L))
})

test_that("a fit of one predictor prints it in the singular, and a formula of none says what to do", {
  fit <- quick_fit(mpg ~ wt, data = mtcars)
  expect_true("N = 32 observations, P = 1 predictor and an intercept" %in% capture.output(print(fit)))
  expect_error(bridge_reg(mpg ~ 1, data = mtcars), "'formula' has no predictors.*lm\\(y ~ 1\\)")
})

test_that("contrasts = codes factors as lm does, and predict codes new data with them", {
  contrasts <- list(Species = "contr.sum")
  reference <- lm(Sepal.Length ~ ., data = iris, contrasts = contrasts)
  # with tau held huge the mode is the least-squares fit
  mode <- bridge_mode(Sepal.Length ~ ., data = iris, contrasts = contrasts, tau = 1e8,
                      alpha = 1, sig2 = 1)
  expect_equal(coef(mode), coef(reference), tolerance = 1e-6)
  fit <- quick_fit(Sepal.Length ~ ., data = iris, contrasts = contrasts)
  expect_identical(names(coef(fit)), names(coef(reference)))
  rows <- c(1, 51, 101)
  expect_equal(predict(fit, iris[rows, ]), fitted(fit)[rows])
  expect_equal(predict(mode, iris[rows, ]), predict(reference, iris[rows, ]), tolerance = 1e-6)
})

test_that("weights are refused with what to do instead, also when they name a column of data", {
  cases <- list(
    column = function() bridge_reg(mpg ~ wt, data = mtcars, weights = cyl),
    vector = function() bridge_reg(mpg ~ wt, data = mtcars, weights = mtcars$cyl),
    matrix = function() bridge_reg(as.matrix(mtcars["wt"]), mtcars$mpg, weights = mtcars$cyl),
    mode = function() bridge_mode(mpg ~ wt, data = mtcars, tau = 1, weights = cyl),
    path = function() bridge_path(mpg ~ wt, data = mtcars, weights = cyl))
  for (name in names(cases)) {
    expect_error(cases[[name]](), "'weights' are not taken.*cbind\\(successes, failures\\)",
                 info = name)
  }
})

test_that("pp_check plots the response against replicated data, as rstanarm's does", {
  skip_if_not_installed("bayesplot")
  cases <- list(
    gaussian = list(fit = quick_fit(mpg ~ wt + hp, data = mtcars), y = mtcars$mpg),
    binomial = list(fit = quick_fit(type ~ glu + bmi, data = MASS::Pima.tr, family = binomial()),
                    y = as.numeric(MASS::Pima.tr$type == "Yes")))
  for (name in names(cases)) {
    fit <- cases[[name]]$fit
    got <- bayesplot::pp_check(fit, nreps = 20, seed = 3)
    want <- bayesplot::ppc_dens_overlay(cases[[name]]$y, posterior_predict(fit, draws = 20, seed = 3))
    expect_equal(got$data, want$data, info = name)
  }
  got <- bayesplot::pp_check(fit, plotfun = "ppc_stat", stat = "mean", nreps = 20, seed = 3)
  want <- bayesplot::ppc_stat(cases$binomial$y, posterior_predict(fit, draws = 20, seed = 3),
                              stat = "mean")
  expect_equal(got$data, want$data)
  expect_error(bayesplot::pp_check(fit, plotfun = "nothing"), "no function ppc_nothing")
})

test_that("rhat and neff_ratio give the split R-hat and the bulk ESS per draw of posterior", {
  skip_if_not_installed("bayesplot")
  skip_if_not_installed("posterior")
  fit <- quick_fit(mpg ~ wt + hp, data = mtcars)
  draws <- as.array(fit)
  want_rhat <- apply(draws, 3L, posterior::rhat)
  want_ratio <- apply(draws, 3L, posterior::ess_bulk) / 400
  expect_equal(bayesplot::rhat(fit), want_rhat, tolerance = 1e-6)
  expect_equal(bayesplot::neff_ratio(fit), want_ratio, tolerance = 1e-6)
  expect_equal(bayesplot::rhat(fit, pars = c("wt", "sig2")), want_rhat[c("wt", "sig2")],
               tolerance = 1e-6)
  expect_s3_class(bayesplot::mcmc_rhat(bayesplot::rhat(fit)), "ggplot")
  expect_error(bayesplot::neff_ratio(fit, pars = "nothing"), "'pars' must name parameters")
})

test_that("predictive_interval gives the quantiles of the replicated data, within Monte Carlo error of the exact interval", {
  fit <- unconverged_ok(bridge_reg(mpg ~ wt + hp, data = mtcars, nsamp = 2000, burn = 50,
                                   chains = 2, seed = 1))
  got <- predictive_interval(fit, newdata = mtcars[1:3, ], prob = 0.8, seed = 2)
  expect_identical(dimnames(got), list(rownames(mtcars)[1:3], c("10%", "90%")))
  exact <- predict(fit, mtcars[1:3, ], interval = "prediction", level = 0.8)
  # the Monte Carlo error of a 10% quantile of 4000 draws: sqrt(0.1 * 0.9 / 4000)
  # over the normal density there, 0.175 / sigma
  se <- sqrt(0.1 * 0.9 / 4000) / 0.175 * sigma(fit)
  expect_lt(max(abs(got - exact[, c("lwr", "upr")])), 5 * se)
  robust <- quick_fit(stack.loss ~ ., data = stackloss, family = student_t())
  expect_identical(dim(predictive_interval(robust, seed = 1)), c(21L, 2L))
})

test_that("coef and predict of a path take values of its grid, as glmnet's take s, and refuse others", {
  path <- bridge_path(mpg ~ wt + hp + qsec, data = mtcars, alpha = 0.5, ntau = 6)
  all_coef <- coef(path)
  all_fit <- predict(path, mtcars[1:4, ])
  for (k in list(3L, c(2L, 5L))) {
    expect_identical(coef(path, tau = path$tau[k]), all_coef[, k, drop = FALSE])
    expect_identical(coef(path, s = path$tau[k]), all_coef[, k, drop = FALSE])
    expect_identical(predict(path, mtcars[1:4, ], tau = path$tau[k]), all_fit[, k, drop = FALSE])
  }
  for (bad in list(path$tau[3] * 1.01, "tau_min")) {
    expect_error(coef(path, tau = bad), "values of the path's grid")
  }
  expect_error(coef(path, lambda = 1), "unknown argument: lambda")
})

test_that("a cross-validated path takes glmnet's names of its two points and counts its observations", {
  set.seed(4)
  cv <- cv_bridge_path(mpg ~ wt + hp + qsec, data = mtcars, alpha = 0.5, ntau = 8, nfolds = 4)
  cases <- list(c("lambda.min", "tau_min"), c("lambda.1se", "tau_1se"))
  for (case in cases) {
    expect_identical(coef(cv, s = case[1]), coef(cv, tau = case[2]), info = case[1])
    expect_identical(predict(cv, mtcars[1:3, ], s = case[1]),
                     predict(cv, mtcars[1:3, ], tau = case[2]), info = case[1])
  }
  expect_identical(nobs(cv), 32L)
})

test_that("predict(se.fit = TRUE) gives the posterior sd of each prediction in predict.lm's layout", {
  gaussian <- quick_fit(mpg ~ wt + hp, data = mtcars, tau = 1e3, alpha = 1)
  reference <- predict(lm(mpg ~ wt + hp, data = mtcars), mtcars[1:4, ], se.fit = TRUE)
  got <- predict(gaussian, mtcars[1:4, ], se.fit = TRUE)
  expect_identical(names(got), c("fit", "se.fit", "residual.scale"))
  expect_identical(names(got$se.fit), rownames(mtcars)[1:4])
  # under a nearly flat prior, lm's standard errors within Monte Carlo error
  # (and the posterior's t tails, a few per cent wider)
  expect_lt(max(abs(got$se.fit / reference$se.fit - 1)), 0.2)
  expect_equal(got$residual.scale, sigma(gaussian))
  with_interval <- predict(gaussian, mtcars[1:4, ], se.fit = TRUE, interval = "credible")
  expect_identical(with_interval$se.fit, got$se.fit)
  expect_identical(colnames(with_interval$fit), c("fit", "lwr", "upr"))
  cases <- list(
    binomial = list(fit = quick_fit(type ~ glu + bmi, data = MASS::Pima.tr, family = binomial()),
                    rows = MASS::Pima.te[1:3, ]),
    poisson = list(fit = quick_fit(breaks ~ wool + tension, data = warpbreaks, family = poisson()),
                   rows = warpbreaks[c(1, 10, 30), ]))
  for (name in names(cases)) {
    fit <- cases[[name]]$fit
    got <- predict(fit, cases[[name]]$rows, type = "response", se.fit = TRUE)
    want <- apply(posterior_epred(fit, newdata = cases[[name]]$rows), 2L, sd)
    expect_equal(unname(got$se.fit), unname(want), info = name)
    expect_identical(got$fit, predict(fit, cases[[name]]$rows, type = "response"), info = name)
  }
  expect_error(predict(cases$binomial$fit, MASS::Pima.te[1:3, ], offset = 1), "unknown argument")
})

test_that("the modes refuse the families they have no mode for instead of fitting the linear model", {
  cases <- list(
    mode_poisson = function() bridge_mode(breaks ~ ., data = warpbreaks, tau = 1, family = poisson()),
    mode_t = function() bridge_mode(stack.loss ~ ., data = stackloss, tau = 1, family = student_t()),
    path_laplace = function() bridge_path(stack.loss ~ ., data = stackloss, family = laplace()),
    path_matrix = function() bridge_path(as.matrix(stackloss[1:3]), stackloss$stack.loss,
                                         family = "poisson"),
    cv_negbin = function() cv_bridge_path(breaks ~ ., data = warpbreaks,
                                          family = negative_binomial()))
  for (name in names(cases)) {
    expect_error(cases[[name]](), "finds the modes of gaussian\\(\\) and binomial\\(\\) only.*bridge_reg\\(\\) samples",
                 info = name)
  }
})
