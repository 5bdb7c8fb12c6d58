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

test_that("interval = \"confidence\", as predict.lm names it, is refused with the name of its counterpart", {
  cases <- list(
    gaussian = quick_fit(mpg ~ wt + hp, data = mtcars),
    binomial = quick_fit(type ~ glu + bmi, data = MASS::Pima.tr, family = binomial()),
    poisson = quick_fit(breaks ~ wool + tension, data = warpbreaks, family = poisson()))
  for (name in names(cases)) {
    expect_error(predict(cases[[name]], interval = "confidence"),
                 "not \"confidence\": the interval of the mean is interval = \"credible\"",
                 fixed = TRUE, info = name)
  }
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
