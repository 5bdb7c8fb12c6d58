# The robust and count families against their posteriors: for one
# coefficient with tau and alpha held, the moments by numerical
# integration over a grid of (beta, sig2, df or size); the draws' means
# within 5 Monte Carlo standard errors and their standard deviations
# within 10 percent.

test_that("each family's chain has the moments of its posterior by numerical integration", {
  set.seed(300)
  N <- 30
  x <- rnorm(N)
  offset <- log(runif(N, 1, 3))
  y_t <- 0.7 * x + rt(N, 3)
  y_laplace <- 0.7 * x + rexp(N) - rexp(N)
  y_nb <- rnbinom(N, size = 3, mu = exp(0.6 * x + offset))
  y_pois <- rpois(N, exp(0.6 * x + offset))
  b <- seq(-1, 2.2, length.out = 121)
  s2 <- seq(0.05, 6, length.out = 100)
  cases <- list(
    list(name = "t, df held", family = student_t(4), y = y_t,
         axes = list(beta = b, sig2 = s2, df = 4)),
    list(name = "t, df sampled", family = student_t(), y = y_t,
         axes = list(beta = seq(-1, 2.2, length.out = 60), sig2 = seq(0.05, 5, length.out = 60),
                     df = exp(seq(log(0.3), log(150), length.out = 60))),
         extra_prior = c(2, 0.1), log_axis = "df"),
    list(name = "Laplace", family = laplace(), y = y_laplace,
         axes = list(beta = b, sig2 = s2)),
    list(name = "negative binomial, size held", family = negative_binomial(3), y = y_nb,
         offset = offset, axes = list(beta = seq(-0.5, 1.8, length.out = 400), size = 3)),
    list(name = "negative binomial, size sampled", family = negative_binomial(size_prior = c(2, 0.5)),
         y = y_nb, offset = offset, extra_prior = c(2, 0.5), log_axis = "size",
         axes = list(beta = seq(-0.5, 1.8, length.out = 150),
                     size = exp(seq(log(0.2), log(60), length.out = 150)))),
    list(name = "Poisson", family = poisson(), y = y_pois, offset = offset,
         axes = list(beta = seq(-0.5, 1.8, length.out = 400))))
  prior <- bridge_prior(sig2_shape = 2, sig2_scale = 2)
  for (case in cases) {
    off <- if (is.null(case$offset)) 0 else case$offset
    log_lik <- family_log_likelihood(case$family$family, x, case$y, off)
    log_prior <- family_log_prior(tau = 1, alpha = 0.7, extra_prior = case$extra_prior)
    # A log-spaced axis carries the Jacobian of its spacing.
    log_density <- function(p) {
      lp <- log_lik(p) + log_prior(p)
      if (!is.null(case$log_axis)) lp <- lp + log(p[[case$log_axis]])
      lp
    }
    exact <- family_grid_moments(log_density, case$axes)
    fit <- bridge_reg(matrix(x, dimnames = list(NULL, "x")), case$y, family = case$family,
                      offset = case$offset, intercept = FALSE, standardize = FALSE,
                      tau = 1, alpha = 0.7,
                      prior = prior, nsamp = 8000, burn = 500, chains = 1, seed = 31,
                      verbose = FALSE)
    draws <- cbind(beta = c(fit$draws$beta), sig2 = c(fit$draws$sig2),
                   df = c(fit$draws$df), size = c(fit$draws$size))
    for (name in intersect(colnames(exact), colnames(draws))) {
      if (length(case$axes[[name]]) == 1L) next
      d <- draws[, name]
      label <- paste(case$name, name)
      expect_lt(abs(mean(d) - exact["mean", name]), 5 * mcse(d), label = label)
      expect_equal(sd(d), exact["sd", name], tolerance = 0.1, label = label)
    }
  }
})
