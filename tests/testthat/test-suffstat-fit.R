# Fits from sufficient statistics against fits from the rows themselves:
# the mode, the path and the original normal-mixture draws agree to
# rounding (their arithmetic differs only in how X'X is formed); the
# triangle sampler, whose rotation depends on the signs of the singular
# vectors, and the improved chains of both schemes, in law.

synthetic_data <- function(n = 300, seed = 5) {
  set.seed(seed)
  x <- cbind(u = rnorm(n, 50, 10), v = rnorm(n), w = runif(n, -1, 3), z = rnorm(n, -4, 2))
  x[, "v"] <- x[, "v"] + 0.5 * (x[, "u"] - 50) / 10
  y <- 3 + 0.2 * x[, "u"] - x[, "v"] + rnorm(n, sd = 1.5)
  list(x = x, y = y)
}

fit_cases <- function() {
  syn <- synthetic_data()
  # A fit so close that y'y - b'X'y keeps only 4 of the digits of the
  # residual sum of squares: the statistics must carry the one from the rows.
  close <- syn$x
  close_y <- drop(close %*% c(30, -20, 10, 5)) + rnorm(nrow(close), sd = 1e-4)
  list(
    close_fit = list(rows = list(close, close_y), stats = list(bridge_suffstat(close, close_y)),
                     sig2 = 1e-8),
    diabetes = list(rows = list(y ~ ., data = diabetes),
                    stats = list(bridge_suffstat(y ~ ., data = diabetes)), sig2 = 3000),
    synthetic = list(rows = list(syn$x, syn$y), stats = list(bridge_suffstat(syn$x, syn$y)),
                     sig2 = 2),
    no_intercept_raw = list(rows = list(syn$x, syn$y, intercept = FALSE, standardize = FALSE),
                            stats = list(bridge_suffstat(syn$x, syn$y), intercept = FALSE,
                                         standardize = FALSE),
                            sig2 = 2),
    formula_no_intercept = list(rows = list(y ~ . - 1, data = diabetes),
                                stats = list(bridge_suffstat(y ~ . - 1, data = diabetes)),
                                sig2 = 3000))
}

test_that("the mode and the path from statistics are those from the rows", {
  unconverged_ok({
    for (name in names(fit_cases())) {
      case <- fit_cases()[[name]]
      for (alpha in c(0.5, 1)) {
        path_rows <- do.call(bridge_path, c(case$rows, alpha = alpha, sig2 = case$sig2, ntau = 12))
        path_stats <- do.call(bridge_path, c(case$stats, alpha = alpha, sig2 = case$sig2, ntau = 12))
        expect_equal(path_stats$tau, path_rows$tau, tolerance = 1e-10, info = name)
        scale <- max(abs(coef(path_rows)))
        expect_lt(max(abs(coef(path_stats) - coef(path_rows))) / scale, 1e-8)
        expect_equal(path_stats$x_sd, path_rows$x_sd, tolerance = 1e-12, info = name)
        # Somewhere in the middle of the path some coefficients are zero.
        tau <- path_rows$tau[7]
        mode_rows <- do.call(bridge_mode, c(case$rows, tau = tau, alpha = alpha, sig2 = case$sig2))
        mode_stats <- do.call(bridge_mode, c(case$stats, tau = tau, alpha = alpha, sig2 = case$sig2))
        expect_lt(max(abs(coef(mode_stats) - coef(mode_rows))) / max(abs(coef(mode_rows))), 1e-8)
        expect_identical(coef(mode_stats) == 0, coef(mode_rows) == 0, info = name)
      }
    }
  })
})

test_that("normal-mixture draws from statistics are those from the rows", {
  unconverged_ok({
    # The original chain: its arithmetic differs between the two only in how
    # X'X is formed. The improved chain's slice steps can take another branch
    # on a difference in the last digits; it is checked in law below.
    for (name in names(fit_cases())) {
      case <- fit_cases()[[name]]
      args <- list(method = "normals", chain = "original", nsamp = 150, burn = 20, chains = 2,
                   seed = 4)
      rows <- do.call(bridge_reg, c(case$rows, args))
      stats <- do.call(bridge_reg, c(case$stats, args))
      for (what in c("beta", "intercept", "sig2", "tau", "alpha", "lambda")) {
        if (is.null(rows$draws[[what]])) next
        expect_equal(stats$draws[[what]], rows$draws[[what]], tolerance = 1e-7,
                     info = paste(name, what))
      }
      expect_null(stats$x)
      expect_identical(stats$prior, rows$prior)
    }
  })
})

test_that("improved draws of both schemes from statistics agree with those from the rows in law", {
  unconverged_ok({
    ss <- bridge_suffstat(y ~ ., data = diabetes)
    for (method in c("triangles", "normals")) {
      args <- list(method = method, nsamp = 2500, burn = 200)
      rows <- do.call(bridge_reg, c(list(y ~ ., data = diabetes), args, seed = 21))
      stats <- do.call(bridge_reg, c(list(ss), args, seed = 22))
      for (what in c("beta", "sig2")) {
        a <- matrix(rows$draws[[what]], nrow = args$nsamp)
        b <- matrix(stats$draws[[what]], nrow = args$nsamp)
        for (j in seq_len(ncol(a))) {
          sa <- chain_summary(a[, j])
          sb <- chain_summary(b[, j])
          expect_lt(abs(sa[["mean"]] - sb[["mean"]]), 5 * sqrt(sa[["se"]]^2 + sb[["se"]]^2),
                    label = paste(method, what, j))
        }
      }
      # The sig2 draws see N = 442 rows, not the 11 rows that stand for them:
      # with 11 the residual variance would be several times larger.
      expect_lt(abs(mean(stats$draws$sig2) / mean(rows$draws$sig2) - 1), 0.1, label = method)
    }
  })
})

test_that("more predictors than observations: statistics give the same posterior", {
  unconverged_ok({
    set.seed(9)
    n <- 12
    x <- matrix(rnorm(n * 20), n, 20, dimnames = list(NULL, paste0("x", 1:20)))
    y <- x[, 1] - x[, 2] + rnorm(n)
    ss <- bridge_suffstat(x, y)
    prior <- bridge_prior(sig2_shape = 1, sig2_scale = 1)
    args <- list(method = "normals", nsamp = 3000, burn = 200, alpha = 0.5, prior = prior)
    rows <- do.call(bridge_reg, c(list(x, y), args, seed = 1))
    stats <- do.call(bridge_reg, c(list(ss), args, seed = 2))
    expect_true(rows$fast_draw)
    for (j in 1:3) {
      sa <- chain_summary(rows$draws$beta[, 1, j])
      sb <- chain_summary(stats$draws$beta[, 1, j])
      expect_lt(abs(sa[["mean"]] - sb[["mean"]]), 5 * sqrt(sa[["se"]]^2 + sb[["se"]]^2))
    }
    sa <- chain_summary(log(rows$draws$sig2[, 1]))
    sb <- chain_summary(log(stats$draws$sig2[, 1]))
    expect_lt(abs(sa[["mean"]] - sb[["mean"]]), 5 * sqrt(sa[["se"]]^2 + sb[["se"]]^2))
    # The improper case is refused as for rows.
    expect_error(bridge_reg(ss, nsamp = 10), "improper posterior")
  })
})

test_that("predictions come from the coefficients; the methods that need rows say so", {
  unconverged_ok({
    d <- transform(diabetes, sex = factor(sex))
    ss <- bridge_suffstat(y ~ ., data = d)
    rows <- bridge_reg(y ~ ., data = d, method = "normals", nsamp = 50, burn = 10, seed = 3)
    stats <- bridge_reg(ss, method = "normals", nsamp = 50, burn = 10, seed = 3)
    new <- d[c(1, 50, 400), ]
    expect_equal(predict(stats, new, interval = "credible"),
                 predict(rows, new, interval = "credible"), tolerance = 1e-8)
    mode <- bridge_mode(ss, tau = 0.05, sig2 = 3000)
    expect_equal(predict(mode, new),
                 predict(bridge_mode(y ~ ., data = d, tau = 0.05, sig2 = 3000), new),
                 tolerance = 1e-8)
    # A fit from chunks predicts from rows read back from the table, whose
    # unused columns (the response, a text column) and order are ignored.
    chunked <- bridge_mode(bridge_suffstat(list(diabetes), response = "y"), tau = 0.05,
                           sig2 = 3000)
    fetched <- cbind(note = "a", diabetes[c(1, 50, 400), 11:1], stringsAsFactors = FALSE)
    expect_equal(predict(chunked, fetched), predict(chunked, as.matrix(diabetes[c(1, 50, 400), 1:10])))
    expect_error(predict(chunked, fetched[-3]), "must be numeric; column 'note'")
    # The standardised interval plot scales by the sds of the statistics.
    pdf(NULL)
    on.exit(dev.off())
    expect_silent(plot(stats, type = "intervals", standardized = TRUE))
    expect_equal(Tarnwick:::predictor_sds(stats), Tarnwick:::predictor_sds(rows))
    message <- "made from sufficient statistics and holds no rows"
    expect_error(fitted(stats), message)
    expect_error(residuals(stats), message)
    expect_error(predict(stats), message)
    expect_error(fitted(mode), message)
    expect_error(bridge_reg(ss, diabetes$y), "'y' is not used with sufficient statistics")
    expect_error(bridge_mode(ss, tau = 1, offset = diabetes$bmi), "'offset' needs the rows")
    const <- bridge_suffstat(cbind(a = rnorm(10), b = 1), rnorm(10))
    expect_error(bridge_reg(const), "column 'b' is constant")
  })
})
