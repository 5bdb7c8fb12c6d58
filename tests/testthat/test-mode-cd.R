# The posterior mode and its path by coordinate descent, against
# independent solutions: glmnet for alpha = 1, closed-form ridge for
# alpha = 2, a grid search over every single coordinate for alpha < 1, EM's
# objective at the same tau, and cv.glmnet for the cross-validation.

# The standardised design and centred response that the R layer fits.
standardised <- function(x, y) list(x = scale(x), y = y - mean(y))

# Designs: diabetes, a correlated one with N = 2P, one with P > N.
cd_designs <- function() {
  set.seed(42)
  correlated <- function(n, p, rho = 0.6) {
    z <- matrix(rnorm(n * p), n)
    x <- z * sqrt(1 - rho) + rnorm(n) * sqrt(rho)
    beta <- c(rnorm(max(1, p %/% 10), 0, 3), rep(0, p - max(1, p %/% 10)))
    colnames(x) <- paste0("x", seq_len(p))
    list(x = x, y = drop(x %*% beta + rnorm(n, sd = 2)), sig2 = 4)
  }
  list(diabetes = list(x = as.matrix(diabetes[, -11]), y = diabetes$y, sig2 = 3000),
       tall = correlated(60, 30), wide = correlated(30, 80))
}

test_that("with alpha = 1 the whole path is glmnet's lasso path", {
  skip_if_not_installed("glmnet")
  for (name in c("diabetes", "wide")) {
    d <- cd_designs()[[name]]
    path <- bridge_path(d$x, d$y, alpha = 1, sig2 = d$sig2, ntau = 30, tol = 1e-20,
                        max_iter = 1e6)
    s <- standardised(d$x, d$y)
    lasso <- glmnet::glmnet(s$x, s$y, lambda = d$sig2 / (nrow(s$x) * path$tau),
                            standardize = FALSE, intercept = FALSE, thresh = 1e-20,
                            maxit = 1e8)
    ours <- path$beta * attr(s$x, "scaled:scale")
    theirs <- as.matrix(lasso$beta)
    expect_lt(max(abs(ours - theirs)) / max(abs(theirs)), 1e-6, label = name)
    # The grid starts where every coefficient is zero, and only there.
    expect_true(all(path$beta[, 1] == 0), label = name)
    expect_true(any(path$beta[, 2] != 0), label = name)
  }
})

test_that("a single mode at alpha = 1 is the lasso optimum, also at a weak penalty on a wide design", {
  skip_if_not_installed("glmnet")
  set.seed(3)
  x <- matrix(rnorm(20 * 40), 20)
  y <- drop(x[, 1:5] %*% c(3, -2, 2, 1, -1) + rnorm(20))
  s <- standardised(x, y)
  for (tau in c(0.05, 1650)) {
    mode <- bridge_mode(x, y, tau = tau, alpha = 1, sig2 = 1)
    lasso <- glmnet::glmnet(s$x, s$y, lambda = 1 / (20 * tau), standardize = FALSE,
                            intercept = FALSE, thresh = 1e-20, maxit = 1e8)
    theirs <- as.vector(lasso$beta)
    ours <- mode$coefficients[-1] * attr(s$x, "scaled:scale")
    optimum <- sum((s$y - s$x %*% theirs)^2) / 2 + sum(abs(theirs)) / tau
    expect_lt((mode$objective - optimum) / optimum, 1e-7, label = sprintf("tau %g", tau))
    expect_equal(mode$objective, sum((s$y - s$x %*% ours)^2) / 2 + sum(abs(ours)) / tau)
  }
  expect_lt(sum(ours != 0), 21)  # at most N non-zero, as the optimum has
})

test_that("with alpha = 2 the mode is the closed-form ridge solution", {
  cases <- data.frame(design = c("tall", "tall", "tall", "wide", "wide"),
                      tau = c(0.01, 0.3, 5, 0.01, 0.3))
  for (i in seq_len(nrow(cases))) {
    name <- cases$design[i]
    tau <- cases$tau[i]
    d <- cd_designs()[[name]]
    s <- standardised(d$x, d$y)
    {
      mode <- bridge_mode(d$x, d$y, tau = tau, alpha = 2, sig2 = d$sig2, tol = 1e-20,
                          max_iter = 1e6)
      # |y - X b|^2 / (2 sig2) + |b|^2 / tau^2: (X'X + 2 sig2 / tau^2) b = X'y.
      ridge <- solve(crossprod(s$x) + diag(2 * d$sig2 / tau^2, ncol(s$x)), crossprod(s$x, s$y))
      expect_equal(mode$coefficients[-1] * attr(s$x, "scaled:scale"), drop(ridge),
                   tolerance = 1e-7, ignore_attr = TRUE, label = sprintf("%s, tau %g", name, tau))
    }
  }
})

# For each returned point and each coordinate: the objective along that
# coordinate alone, on a grid through 0 and out past the coordinate's
# unpenalised optimum, never falls below the value at the point.
coordinate_slack <- function(s, sig2, beta, tau, alpha) {
  x <- s$x / sqrt(sig2)
  y <- s$y / sqrt(sig2)
  residual <- y - x %*% beta
  worst <- 0
  for (j in seq_len(ncol(x))) {
    c <- sum(x[, j]^2)
    z <- beta[j] + sum(x[, j] * residual) / c
    reach <- 1.5 * max(abs(z), abs(beta[j])) + 1e-8
    t <- c(seq(-reach, reach, length.out = 2001), 0)
    along <- c * (t - z)^2 / 2 + abs(t / tau)^alpha
    here <- c * (beta[j] - z)^2 / 2 + abs(beta[j] / tau)^alpha
    worst <- max(worst, (here - min(along)) / (1 + abs(here)))
  }
  worst
}

test_that("for alpha = 0.5 and 0.25 every point of the path is a coordinate-wise minimum", {
  for (name in names(cd_designs())) {
    d <- cd_designs()[[name]]
    s <- standardised(d$x, d$y)
    for (alpha in c(0.5, 0.25)) {
      path <- bridge_path(d$x, d$y, alpha = alpha, sig2 = d$sig2, ntau = 12, tol = 1e-16,
                          max_iter = 1e6)
      beta <- path$beta * attr(s$x, "scaled:scale")
      slack <- vapply(seq_along(path$tau), function(k)
        coordinate_slack(s, d$sig2, beta[, k], path$tau[k], alpha), 0)
      expect_lt(max(slack), 1e-9, label = sprintf("%s, alpha %g", name, alpha))
      expect_true(any(beta != 0), label = name)
    }
  }
})

test_that("the objective reported is the objective, and at alpha = 1 EM does no better", {
  for (name in names(cd_designs())) {
    d <- cd_designs()[[name]]
    s <- standardised(d$x, d$y)
    path <- bridge_path(d$x, d$y, alpha = 1, sig2 = d$sig2, ntau = 8, tol = 1e-16,
                        max_iter = 1e6)
    beta <- path$beta * attr(s$x, "scaled:scale")
    direct <- colSums((s$y - s$x %*% beta)^2) / (2 * d$sig2) +
      colSums(abs(sweep(beta, 2, path$tau, "/")))
    expect_equal(path$objective, direct, tolerance = 1e-10, label = name)
    em <- bridge_path(d$x, d$y, alpha = 1, sig2 = d$sig2, tau = path$tau, solver = "em",
                      tol = 1e-10, max_iter = 10000, lambda_max = Inf)
    expect_true(all(path$objective <= em$objective * (1 + 1e-9)), label = name)
  }
})

test_that("the mode by coordinate descent is the path's point and reaches EM by name", {
  d <- small_data(n = 60)
  path <- bridge_path(y ~ a + b + c, data = d$frame, alpha = 0.7, sig2 = 4, ntau = 20,
                      tol = 1e-16, max_iter = 1e5)
  expect_identical(path$solver, "cd")
  one <- bridge_mode(y ~ a + b + c, data = d$frame, tau = path$tau[12], alpha = 0.7, sig2 = 4,
                     tol = 1e-16, max_iter = 1e5)
  expect_equal(coef(path)[, 12], coef(one), tolerance = 1e-6, ignore_attr = TRUE)
  expect_output(print(one), "posterior mode \\(coordinate descent\\)")
  em <- bridge_mode(y ~ a + b + c, data = d$frame, tau = path$tau[12], alpha = 0.7, sig2 = 4,
                    solver = "em")
  expect_identical(em$solver, "em")
  expect_output(print(em), "posterior mode \\(EM\\)")
  expect_error(bridge_mode(d$x, d$y, tau = 1, solver = "newton"), "'solver' must be one of")
  expect_error(bridge_mode(d$x, d$y, tau = 1, solver = 1), "'solver' must be one of")
  # Out of sweeps: a warning, and the best point so far.
  expect_warning(bridge_path(d$x, d$y, alpha = 1, ntau = 5, tol = 1e-300, max_iter = 1),
                 "reached max_iter = 1 sweeps")
})

test_that("without sig2 the error variance is the ridge residual variance at its GCV penalty", {
  # Many more observations than predictors: lm's residual variance.
  path <- bridge_path(y ~ ., data = diabetes, alpha = 1, ntau = 5)
  expect_equal(path$sig2, summary(lm(y ~ ., data = diabetes))$sigma^2, tolerance = 1e-3)
  mode <- bridge_mode(y ~ ., data = diabetes, tau = 0.1, alpha = 0.5)
  expect_identical(mode$sig2, path$sig2)
  # A wide and a nearly square tall design: against ridge fits by direct
  # solves over a fine grid of penalties, their hat matrices' traces and the
  # GCV minimum among them. (Ridge leaves some of a sparse signal in the
  # residual: above the unit noise.)
  for (shape in list(c(60, 150), c(40, 30))) {
    set.seed(8)
    x <- matrix(rnorm(prod(shape)), shape[1])
    y <- drop(x[, 1:4] %*% c(2, -2, 1, 1) + rnorm(shape[1]))
    s <- standardised(x, y)
    gcv <- vapply(10^seq(-1, 4, by = 0.01), function(k) {
      hat <- s$x %*% solve(crossprod(s$x) + diag(k, shape[2]), t(s$x))
      rss <- sum((s$y - hat %*% s$y)^2)
      df <- sum(diag(hat))
      c(gcv = rss / (shape[1] - 1 - df)^2, sig2 = rss / (shape[1] - 1 - df))
    }, c(gcv = 0, sig2 = 0))
    estimate <- bridge_path(x, y, alpha = 1, ntau = 5)$sig2
    expect_equal(estimate, gcv["sig2", which.min(gcv["gcv", ])], tolerance = 0.01,
                 ignore_attr = TRUE, label = paste(shape, collapse = " x "))
    expect_gt(estimate, 0.5)
    expect_lt(estimate, 4)
  }
  # An exact fit has no error variance to estimate.
  expect_error(bridge_path(x[1:10, 1:3], drop(x[1:10, 1:3] %*% 1:3)),
               "cannot be estimated from these data")
})

test_that("cross-validation matches cv.glmnet on the same folds and grid", {
  skip_if_not_installed("glmnet")
  set.seed(7)
  n <- 100
  x <- matrix(rnorm(n * 8), n)
  y <- drop(x %*% c(2, -1, 1, 0, 0, 0, 0, 0.5) + rnorm(n))
  foldid <- rep_len(1:5, n)
  cv <- cv_bridge_path(x, y, alpha = 1, sig2 = 1, foldid = foldid, standardize = FALSE,
                       ntau = 30, tol = 1e-16, max_iter = 1e6)
  # With equal folds every training set has 80 observations, and tau
  # corresponds to one glmnet lambda on all of them.
  theirs <- glmnet::cv.glmnet(x, y, foldid = foldid, lambda = 1 / (80 * cv$tau),
                              standardize = FALSE, thresh = 1e-20, maxit = 1e8)
  expect_equal(cv$cvm, theirs$cvm, tolerance = 1e-6)
  expect_equal(cv$cvsd, theirs$cvsd, tolerance = 1e-6)
  expect_equal(1 / (80 * cv$tau_min), theirs$lambda.min)
  expect_equal(1 / (80 * cv$tau_1se), theirs$lambda.1se)
  expect_identical(cv$path$tau, cv$tau)
  expect_equal(coef(cv, tau = "tau_min"), coef(cv$path)[, cv$tau == cv$tau_min])
  expect_output(print(cv), "1se")
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  expect_identical(plot(cv), cv)
  expect_error(cv_bridge_path(x, y, foldid = rep(1:2, 50)), "at least 3 folds")
  expect_error(cv_bridge_path(x, y, nfolds = 500), "more than the 100 observations")
  expect_error(cv_bridge_path(bridge_suffstat(x, y)), "not sufficient statistics")
})
