# The logistic mode and its path against glmnet's binomial lasso on
# MASS::Pima.tr (lambda = 1 / (N tau)), cv_bridge_path against cv.glmnet by
# deviance and misclassification, and for alpha < 1 the coordinate-wise
# optimality of every point against a grid search of the objective.

pima <- function() {
  d <- MASS::Pima.tr
  list(frame = d, x = scale(as.matrix(d[, 1:7])), y = as.double(d$type == "Yes"))
}

logistic_objective <- function(x, y, b0, b, tau, alpha) {
  eta <- b0 + drop(x %*% b)
  sum(log1p(exp(eta)) - y * eta) + sum(abs(b / tau)^alpha)
}

test_that("the logistic lasso path is glmnet's binomial path, and the mode its point", {
  skip_if_not_installed("MASS")
  skip_if_not_installed("glmnet")
  d <- pima()
  path <- bridge_path(type ~ ., data = d$frame, alpha = 1, family = binomial(), ntau = 30,
                      tol = 1e-16)
  expect_true(all(path$beta[, 1] == 0))
  expect_true(any(path$beta[, 2] != 0))
  lasso <- glmnet::glmnet(d$x, d$y, family = "binomial", lambda = 1 / (nrow(d$x) * path$tau),
                          standardize = FALSE, thresh = 1e-16, maxit = 1e7)
  ours <- path$beta * attr(d$x, "scaled:scale")
  theirs <- as.matrix(lasso$beta)
  expect_lt(max(abs(ours - theirs)) / max(abs(theirs)), 1e-6)
  intercepts <- path$intercept + drop(crossprod(path$beta, attr(d$x, "scaled:center")))
  expect_lt(max(abs(intercepts - lasso$a0)), 1e-6)
  expect_equal(path$objective,
               vapply(seq_along(path$tau), function(k)
                 logistic_objective(d$x, d$y, lasso$a0[k], theirs[, k], path$tau[k], 1), 0),
               tolerance = 1e-9)
  expect_output(print(path), "Logistic bridge regression mode path")
  k <- 12
  mode <- bridge_mode(type ~ ., data = d$frame, tau = path$tau[k], alpha = 1,
                      family = "binomial", tol = 1e-16)
  expect_equal(coef(mode), coef(path)[, k], tolerance = 1e-7, ignore_attr = TRUE)
  expect_output(print(mode), "Logistic bridge regression posterior mode")
  eta <- predict(mode, MASS::Pima.te)
  expect_equal(predict(mode, MASS::Pima.te, type = "response"), plogis(eta))
  expect_equal(unname(residuals(mode) + fitted(mode)), d$y)
  expect_equal(predict(path, MASS::Pima.te, type = "response")[, k], plogis(eta),
               ignore_attr = TRUE)
})

test_that("cross-validation by deviance and misclassification is cv.glmnet's", {
  skip_if_not_installed("MASS")
  skip_if_not_installed("glmnet")
  d <- pima()
  foldid <- rep_len(1:5, nrow(d$x))
  for (measure in c("deviance", "class")) {
    cv <- cv_bridge_path(d$x, d$y, alpha = 1, family = binomial(), foldid = foldid,
                         standardize = FALSE, ntau = 30, tol = 1e-16, type_measure = measure)
    # Equal folds: every training set has 160 observations.
    theirs <- glmnet::cv.glmnet(d$x, d$y, family = "binomial", foldid = foldid,
                                lambda = 1 / (160 * cv$tau), standardize = FALSE,
                                thresh = 1e-16, maxit = 1e7, type.measure = measure)
    expect_equal(cv$cvm, theirs$cvm, tolerance = 1e-6, label = measure)
    expect_equal(cv$cvsd, theirs$cvsd, tolerance = 1e-6, label = measure)
    expect_identical(cv$type_measure, measure)
  }
  expect_error(cv_bridge_path(d$x, d$y, family = binomial(), type_measure = "mse"),
               "'type_measure' must be one of")
  expect_error(cv_bridge_path(d$x, d$y, type_measure = "class"), "'type_measure' must be one of")
})

test_that("for alpha = 0.5 every point of the logistic path is a coordinate-wise minimum", {
  skip_if_not_installed("MASS")
  d <- pima()
  path <- bridge_path(d$x, d$y, alpha = 0.5, family = binomial(), ntau = 10, tol = 1e-16,
                      standardize = FALSE)
  worst <- 0
  for (k in seq_along(path$tau)) {
    b <- path$beta[, k]
    b0 <- path$intercept[k]
    here <- logistic_objective(d$x, d$y, b0, b, path$tau[k], 0.5)
    for (j in seq_along(b)) {
      reach <- 2 * abs(b[j]) + 0.5
      along <- vapply(c(0, seq(-reach, reach, length.out = 801)), function(t) {
        bt <- b
        bt[j] <- t
        # the intercept at its best for every value, as the solver keeps it
        stats::optimize(function(a) logistic_objective(d$x, d$y, a, bt, path$tau[k], 0.5),
                        b0 + c(-2, 2))$objective
      }, 0)
      worst <- max(worst, (here - min(along)) / here)
    }
  }
  expect_lt(worst, 1e-8)
  expect_true(any(path$beta != 0) && any(path$beta[, 5] == 0))
})

test_that("the logistic mode refuses what it cannot fit", {
  skip_if_not_installed("MASS")
  d <- pima()
  cases <- list(
    list(args = list(sig2 = 2), message = "'sig2' has no place in a logistic model"),
    list(args = list(solver = "em"), message = "by coordinate descent only"),
    list(args = list(offset = rep(1, 200)), message = "'offset' is not supported"),
    list(args = list(intercept = FALSE), message = "always fits an intercept"))
  for (case in cases) {
    expect_error(do.call(bridge_mode, c(list(d$x, d$y, tau = 1, family = binomial()), case$args)),
                 case$message, label = case$message)
  }
  expect_error(bridge_mode(d$x, d$y + 1, tau = 1, family = binomial()), "must be 0/1 numbers")
})
