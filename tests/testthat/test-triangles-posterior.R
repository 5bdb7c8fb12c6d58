# The triangle sampler targets the bridge posterior: against numerical
# integration with sigma^2, tau and alpha known, and the two drivers
# against each other with tau and alpha sampled. Bounds are 5 Monte Carlo
# standard errors, with effective sample sizes from coda.

triangle_entries <- c("bridge_regression", "bridge_regression_improved")

expect_within <- function(got, se, truth, what) {
  z <- (got - truth) / se
  expect_true(all(abs(z) < 5), info = sprintf("%s: z = %s", what, paste(round(z, 2), collapse = ", ")))
}

test_that("one and two coefficients match the integrated posterior", {
  set.seed(2)
  X2 <- matrix(rnorm(20), 10)
  X2[, 2] <- 0.7 * X2[, 1] + 0.5 * X2[, 2]   # correlated columns
  y2 <- as.vector(X2 %*% c(0.6, -0.2) + rnorm(10, sd = 0.8))
  cases <- list(
    list(what = "P = 1", X = matrix(1, 5, 1), y = 0.6 * c(0.9, 1.4, 0.3, 1.1, 0.6),
         sig2 = 1, tau = 0.5, alpha = 0.5),
    list(what = "P = 2", X = X2, y = y2, sig2 = 0.8, tau = 0.4, alpha = 0.6))
  for (cs in cases) {
    truth <- bridge_moments(cs$X, cs$y, cs$sig2, cs$tau, cs$alpha)
    for (entry in triangle_entries) for (ortho in c(FALSE, TRUE)) {
      set.seed(if (ortho) 6 else 5)
      res <- triangles(cs$X, cs$y, nsamp = 100000, burn = 1000, sig2_true = cs$sig2,
                       tau_true = cs$tau, alpha_true = cs$alpha, ortho = ortho, entry = entry)
      s <- apply(res$beta, 1, chain_summary)
      what <- paste(entry, cs$what, if (ortho) "orthogonal driver" else "general driver")
      expect_within(s["mean", ], s["se", ], truth$mean, paste(what, "mean"))
      expect_within(s["sd", ], s["sd_se", ], truth$sd, paste(what, "sd"))
    }
  }
})

test_that("on an orthogonal design both drivers agree with tau and alpha sampled", {
  set.seed(7)
  Q <- qr.Q(qr(matrix(rnorm(36), 12, 3))) %*% diag(c(3, 2, 2.5))
  y <- as.vector(Q %*% c(0.8, 0, -0.3) + rnorm(12, sd = 0.7))
  # Independent streams, so that the two standard errors add.
  for (entry in triangle_entries) {
    fits <- lapply(c(general = FALSE, orthogonal = TRUE), function(ortho) {
      set.seed(if (ortho) 9 else 8)
      res <- triangles(Q, y, nsamp = 200000, burn = 2000, sig2_true = 0.5, ortho = ortho,
                       entry = entry)
      cbind(apply(res$beta, 1, chain_summary), tau = chain_summary(res$tau),
            alpha = chain_summary(res$alpha))
    })
    z <- (fits$general["mean", ] - fits$orthogonal["mean", ]) /
      sqrt(fits$general["se", ]^2 + fits$orthogonal["se", ]^2)
    expect_true(all(abs(z) < 5), info = paste(entry, ":", paste(round(z, 2), collapse = ", ")))
  }
})
