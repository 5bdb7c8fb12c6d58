# cv_bridge_path beyond its agreement with cv.glmnet (test-mode-cd.R): a
# fold that leaves a predictor constant, and coef() and predict() at the
# two choices of tau, as glmnet's s = "lambda.1se".

rare_data <- function() {
  set.seed(11)
  x <- matrix(rnorm(60 * 4), 60, dimnames = list(NULL, c("a", "b", "c", "d")))
  x <- cbind(x, rare = c(1, rep(0, 59)))
  list(x = x, y = drop(x[, 1:2] %*% c(2, -1) + rnorm(60)), foldid = rep_len(1:5, 60))
}

test_that("a fold that leaves a column constant is named and fits that coefficient as 0", {
  d <- rare_data()
  expect_warning(cv <- cv_bridge_path(d$x, d$y, alpha = 1, foldid = d$foldid),
                 "fold 1 leaves column 'rare' constant in its training rows; its coefficient is held at 0")
  expect_true(all(is.finite(cv$cvm)))
  # The error of fold 1 is that of the path without the column.
  out <- d$foldid == 1
  fit <- bridge_path(d$x[!out, 1:4], d$y[!out], tau = cv$tau, alpha = 1, sig2 = cv$path$sig2)
  predicted <- sweep(d$x[out, 1:4] %*% fit$beta, 2L, fit$intercept, "+")
  error1 <- colMeans((d$y[out] - predicted)^2)
  others <- vapply(2:5, function(k) {
    out <- d$foldid == k
    fit <- bridge_path(d$x[!out, ], d$y[!out], tau = cv$tau, alpha = 1, sig2 = cv$path$sig2)
    colMeans((d$y[out] - sweep(d$x[out, ] %*% fit$beta, 2L, fit$intercept, "+"))^2)
  }, cv$tau)
  expect_equal(cv$cvm, rowMeans(cbind(error1, others)), tolerance = 1e-10)
  # Without standardising, a constant column is no obstacle and no warning.
  expect_silent(cv_bridge_path(d$x, d$y, alpha = 1, foldid = d$foldid, standardize = FALSE))
})

test_that("coef() and predict() give the full path's point at tau_1se or tau_min", {
  d <- rare_data()
  expect_warning(cv <- cv_bridge_path(d$x, d$y, alpha = 1, foldid = d$foldid),
                 "fold 1 leaves column 'rare' constant")
  cases <- data.frame(tau = c("tau_1se", "tau_min"), stringsAsFactors = FALSE)
  for (choice in cases$tau) {
    k <- which(cv$tau == cv[[choice]])
    expect_identical(coef(cv, tau = choice), coef(cv$path)[, k], label = choice)
    expect_identical(coef(cv, s = choice), coef(cv, tau = choice), label = choice)
    expect_equal(predict(cv, d$x[1:4, ], tau = choice), predict(cv$path, d$x[1:4, ])[, k],
                 ignore_attr = TRUE, label = choice)
  }
  expect_identical(coef(cv), coef(cv, tau = "tau_1se"))
  expect_identical(predict(cv, d$x[1:2, ], tau = cv$tau[3]),
                   predict(cv, d$x[1:2, ], tau = cv$tau[3]))
  expect_error(coef(cv, tau = "lambda.1se"), "'tau' must be one of")
  expect_error(predict(cv, d$x, tau = 0.123456), "one value of the cross-validated grid")
  # The formula interface predicts from new data frames.
  frame <- data.frame(d$x, y = d$y)
  expect_warning(cvf <- cv_bridge_path(y ~ ., data = frame, alpha = 1, foldid = d$foldid),
                 "fold 1 leaves column 'rare' constant")
  expect_equal(predict(cvf, frame[1:3, ], tau = "tau_min"),
               predict(cv, d$x[1:3, ], tau = "tau_min"), ignore_attr = TRUE)
})
