# The posterior mode by EM and its path over tau, against independent
# solutions: the lasso of glmnet for alpha = 1, the stationarity condition
# of the objective otherwise.

test_that("with alpha = 1 the mode is the lasso solution of glmnet", {
  skip_if_not_installed("glmnet")
  d <- small_data(n = 60)
  sig2 <- 4
  tau <- 0.05
  for (standardize in c(FALSE, TRUE)) {
    mode <- bridge_mode(d$x, d$y, tau = tau, alpha = 1, sig2 = sig2,
                        standardize = standardize, tol = 1e-12, max_iter = 10000)
    # glmnet minimises |y - a - X b|^2 / (2 N) + lambda |b|_1 on the design
    # it is given; ours |y - X b|^2 / (2 sig2) + |b_s| / tau on the design
    # standardised (or not) with the sample sd.
    scale <- if (standardize) apply(d$x, 2, sd) else rep(1, 3)
    lasso <- glmnet::glmnet(sweep(d$x, 2, scale, "/"), d$y, lambda = sig2 / (nrow(d$x) * tau),
                            standardize = FALSE, thresh = 1e-14)
    expected <- unname(c(lasso$a0, as.vector(lasso$beta) / scale))
    expect_equal(unname(coef(mode)), expected, tolerance = 1e-5, info = standardize)
  }
})

test_that("for alpha < 1 the mode is a stationary point of the penalised objective", {
  d <- small_data(n = 60)
  sig2 <- 4
  tau <- 0.3
  mode <- bridge_mode(d$x, d$y, tau = tau, alpha = 0.5, sig2 = sig2, tol = 1e-12)
  xs <- scale(d$x)
  b <- coef(mode)[-1] * attr(xs, "scaled:scale")
  active <- b != 0
  expect_true(any(active))
  residual <- d$y - mean(d$y) - xs %*% b
  gradient <- -crossprod(xs, residual) / sig2 + 0.5 * abs(b / tau)^(-0.5) * sign(b) / tau
  expect_lt(max(abs(gradient[active])), 1e-6 * max(abs(crossprod(xs, d$y)) / sig2))
  # max_iter = 0 gives least squares.
  ls <- bridge_mode(d$x, d$y, tau = tau, max_iter = 0)
  expect_equal(unname(coef(ls)), unname(coef(lm(d$y ~ d$x))))
  expect_equal(predict(ls), fitted(lm(d$y ~ d$x)), ignore_attr = TRUE)
})

test_that("the path runs from all zeros to least squares, each point a mode", {
  d <- small_data(n = 60)
  path <- bridge_path(y ~ a + b + c, data = d$frame, alpha = 0.7, sig2 = 4, ntau = 20)
  expect_identical(dim(path$beta), c(3L, 20L))
  expect_true(all(diff(path$tau) > 0))
  expect_true(all(path$beta[, 1] == 0))
  ls <- coef(lm(y ~ a + b + c, data = d$frame))[-1]
  expect_equal(path$beta[, 20], ls, tolerance = 0.05)
  k <- 12
  one <- bridge_mode(y ~ a + b + c, data = d$frame, tau = path$tau[k], alpha = 0.7, sig2 = 4)
  expect_equal(coef(path)[, k], coef(one), ignore_attr = TRUE)
  expect_output(print(path), "nonzero")
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  expect_identical(plot(path), path)
})

test_that("a mode at an alpha so small that its zero threshold leaves the doubles is refused by name", {
  for (family in c("gaussian", "binomial")) {
    fit <- if (family == "gaussian") {
      function(alpha) bridge_mode(y ~ ., data = diabetes, tau = 0.1, alpha = alpha)
    } else {
      skip_if_not_installed("MASS")
      function(alpha) bridge_mode(type ~ ., data = MASS::Pima.tr, tau = 0.1, alpha = alpha,
                                  family = binomial())
    }
    expect_error(fit(1e-300), "'alpha' = 1e-300 is too small for a mode", info = family)
    expect_true(all(is.finite(coef(fit(0.5)))), info = family)
  }
})
