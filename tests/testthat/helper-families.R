# Oracles for the robust and count families: posterior moments by
# numerical integration over a grid, for one coefficient (and the family's
# own parameters), written from the densities themselves and not from the
# samplers.

# Posterior means and standard deviations of each axis of a regular grid,
# from a log density evaluated at every point of the grid.
family_grid_moments <- function(log_density, axes) {
  points <- expand.grid(axes, KEEP.OUT.ATTRS = FALSE)
  lp <- log_density(points)
  w <- exp(lp - max(lp))
  w <- w / sum(w)
  vapply(points, function(v) {
    m <- sum(w * v)
    c(mean = m, sd = sqrt(sum(w * (v - m)^2)))
  }, numeric(2))
}

# The log likelihood of each point's (beta, sig2, df or size) for one
# predictor x and no intercept, summed over the observations.
family_log_likelihood <- function(family, x, y, offset = 0) {
  function(p) {
    eta <- outer(p$beta, x) + rep(offset, each = nrow(p))
    r <- matrix(y, nrow(p), length(y), byrow = TRUE) - eta
    Y <- matrix(y, nrow(p), length(y), byrow = TRUE)
    switch(family,
           student_t = rowSums(stats::dt(r / sqrt(p$sig2), p$df, log = TRUE)) -
             length(y) * log(p$sig2) / 2,
           laplace = -rowSums(abs(r)) / sqrt(p$sig2) - length(y) * log(2 * sqrt(p$sig2)),
           negative_binomial = rowSums(stats::dnbinom(Y, size = p$size, mu = exp(eta), log = TRUE)),
           poisson = rowSums(stats::dpois(Y, exp(eta), log = TRUE)))
  }
}

# The bridge prior's log density of beta with tau and alpha held, the
# inverse gamma of sig2 and the gamma prior of df or size, each where the
# point has that parameter.
family_log_prior <- function(tau, alpha, sig2_shape = 2, sig2_scale = 2, extra_prior = NULL) {
  function(p) {
    lp <- -abs(p$beta / tau)^alpha
    if (!is.null(p$sig2)) lp <- lp - (sig2_shape + 1) * log(p$sig2) - sig2_scale / p$sig2
    for (name in intersect(c("df", "size"), names(p))) {
      if (!is.null(extra_prior)) {
        lp <- lp + stats::dgamma(p[[name]], extra_prior[1], extra_prior[2], log = TRUE)
      }
    }
    lp
  }
}

# Monte Carlo standard error of the mean of each column of a draws matrix.
mcse <- function(draws) {
  draws <- as.matrix(draws)
  apply(draws, 2, sd) / sqrt(pmax(1, coda::effectiveSize(coda::as.mcmc(draws))))
}
