# The intercept under its flat prior: a draw of its own, N(mean(y) -
# mean(x)' beta, sigma^2 / N) given the rest, and sigma^2 with N - 1
# degrees of freedom.

test_that("the reflection keeps cross products and residual sums of squares", {
  d <- small_data(n = 9)
  xc <- scale(d$x)
  yc <- d$y - mean(d$y)
  for (standardize in c(TRUE, FALSE)) {
    z <- if (standardize) xc else sweep(d$x, 2L, colMeans(d$x))
    r <- Tarnwick:::standardise(d$x, d$y, standardize, intercept = TRUE, rotate = TRUE)
    expect_identical(dim(r$x), c(8L, 3L))
    expect_identical(colnames(r$x), colnames(d$x))
    expect_equal(crossprod(r$x), crossprod(z), ignore_attr = TRUE)
    expect_equal(drop(crossprod(r$x, r$y)), drop(crossprod(z, yc)), ignore_attr = TRUE)
    b <- c(0.3, -1, 2)
    expect_equal(sum((r$y - r$x %*% b)^2), sum((yc - z %*% b)^2))
  }
  # without an intercept there is no constant direction to rotate off
  r <- Tarnwick:::standardise(d$x, d$y, TRUE, intercept = FALSE, rotate = TRUE)
  expect_identical(dim(r$x), dim(d$x))
})

test_that("intercept and sigma^2 draws follow the posterior that integration gives", {
  # N = 8, P = 2, tau and alpha held, sigma^2 ~ IG(k0, c0). With the
  # intercept integrated out, sigma^2 integrates analytically:
  #   p(b | y) ~ prior(b) (c0 + rss(b) / 2)^-(k0 + (N - 1) / 2),
  #   E[sigma^2 | b] = (c0 + rss / 2) / (k0 + (N - 1) / 2 - 1),
  # and the intercept given b and sigma^2 is N(ybar - xbar' b, sigma^2 / N).
  # Its posterior sd is dominated by the sigma^2 / N part with a centred-
  # looking design, so leaving out that noise or spending N degrees of
  # freedom on sigma^2 moves the draws by many standard errors.
  set.seed(5)
  N <- 8
  x <- cbind(u = rnorm(N, 1), v = rnorm(N, -0.5))
  y <- 3 + 1.2 * x[, 1] - 0.4 * x[, 2] + rnorm(N)
  tau <- 0.8
  alpha <- 0.7
  k0 <- 1
  c0 <- 0.5
  xc <- scale(x, scale = FALSE)
  yc <- y - mean(y)
  ols <- qr.solve(xc, yc)
  se <- sqrt(sum((yc - xc %*% ols)^2) / (N - 3) * diag(solve(crossprod(xc))))
  nodes <- lapply(seq_len(2), function(j) {
    g <- gauss_legendre(300)
    list(b = ols[j] + 30 * se[j] * (2 * g$x - 1), w = g$w)
  })
  B <- as.matrix(expand.grid(nodes[[1]]$b, nodes[[2]]$b))
  W <- nodes[[1]]$w[row(matrix(0, 300, 300))] * nodes[[2]]$w[col(matrix(0, 300, 300))]
  rss <- colSums((yc - xc %*% t(B))^2)
  k <- k0 + (N - 1) / 2
  lp <- -rowSums(abs(B / tau)^alpha) - k * log(c0 + rss / 2)
  p <- W * exp(lp - max(lp))
  p <- p / sum(p)
  s2 <- (c0 + rss / 2) / (k - 1)
  m <- mean(y) - drop(B %*% colMeans(x))
  exact <- c(intercept = sum(p * m),
             intercept_sd = sqrt(sum(p * (m^2 + s2 / N)) - sum(p * m)^2),
             sig2 = sum(p * s2),
             sig2_sd = sqrt(sum(p * (c0 + rss / 2)^2 / ((k - 1) * (k - 2))) - sum(p * s2)^2))
  prior <- bridge_prior(sig2_shape = k0, sig2_scale = c0)
  for (method in c("triangles", "normals")) {
    fit <- bridge_reg(x, y, method = method, tau = tau, alpha = alpha, prior = prior,
                      standardize = FALSE, nsamp = 20000, burn = 200, seed = 11)
    a <- chain_summary(as.vector(fit$draws$intercept))
    s <- chain_summary(as.vector(fit$draws$sig2))
    z <- c((a[["mean"]] - exact[["intercept"]]) / a[["se"]],
           (a[["sd"]] - exact[["intercept_sd"]]) / a[["sd_se"]],
           (s[["mean"]] - exact[["sig2"]]) / s[["se"]],
           (s[["sd"]] - exact[["sig2_sd"]]) / s[["sd_se"]])
    expect_true(all(abs(z) < 4), info = paste(method, paste(format(z, digits = 3), collapse = " ")))
  }
})

test_that("the intercept draws are real draws, and a seed gives the same ones anywhere", {
  d <- small_data()
  fit <- unconverged_ok(bridge_reg(y ~ ., data = d$frame, nsamp = 300, burn = 50, chains = 2,
                                   seed = 3))
  centre <- fit$y_center - drop(matrix(fit$draws$beta, ncol = 3) %*% fit$x_center)
  noise <- as.vector(fit$draws$intercept) - centre
  # the noise is N(0, sigma^2 / N) given the rest: standardised, it is N(0, 1)
  expect_gt(ks.test(noise / sqrt(as.vector(fit$draws$sig2) / 40), "pnorm")$p.value, 1e-3)
  # no longer a linear function of the coefficients: coda's R-hat works
  expect_silent(coda::gelman.diag(as.mcmc.list(fit)))
  forked <- unconverged_ok(bridge_reg(y ~ ., data = d$frame, nsamp = 300, burn = 50, chains = 2,
                                      cores = 2, seed = 3))
  expect_identical(forked$draws$intercept, fit$draws$intercept)
  none <- unconverged_ok(bridge_reg(y ~ . - 1, data = d$frame, nsamp = 20, burn = 5, seed = 3))
  expect_null(none$draws$intercept)
})
