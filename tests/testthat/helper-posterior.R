# Independent oracles for the samplers: posterior moments of the
# coefficients by numerical integration, and a chain's mean and sd with
# their Monte Carlo standard errors.

# Gauss-Legendre nodes and weights on (0, 1), by Golub-Welsch.
gauss_legendre <- function(n) {
  k <- seq_len(n - 1)
  J <- matrix(0, n, n)
  J[cbind(k, k + 1)] <- J[cbind(k + 1, k)] <- k / sqrt(4 * k^2 - 1)
  e <- eigen(J, symmetric = TRUE)
  list(x = (e$values + 1) / 2, w = e$vectors[1, ]^2)
}

# Nodes on (-w, w) that crowd towards 0, where |b|^alpha has its cusp:
# b = +-w s^3 with s on Gauss-Legendre nodes, which smooths the cusp away.
cusp_nodes <- function(w, n) {
  g <- gauss_legendre(n)
  b <- w * g$x^3
  wt <- 3 * w * g$x^2 * g$w
  list(b = c(-rev(b), b), w = c(rev(wt), wt))
}

# Posterior mean and sd of each coefficient (P = 1 or 2) under
# exp(-|y - X b|^2 / (2 sig2)) * prior(b), with log_prior(B) the log prior of
# the rows of B up to a constant. The tensor grid covers +-12 least-squares
# standard errors around the least-squares estimate.
posterior_moments <- function(X, y, sig2, log_prior, n = 120) {
  X <- as.matrix(X)
  y <- as.vector(y)
  bhat <- qr.solve(X, y)
  wide <- 12 * sqrt(sig2 * diag(solve(crossprod(X)))) + abs(bhat)
  nodes <- lapply(wide, cusp_nodes, n = n)
  B <- as.matrix(expand.grid(lapply(nodes, `[[`, "b")))
  W <- Reduce(`*`, expand.grid(lapply(nodes, `[[`, "w")))
  lp <- -colSums((y - X %*% t(B))^2) / (2 * sig2) + log_prior(B)
  p <- W * exp(lp - max(lp))
  p <- p / sum(p)
  mean <- colSums(B * p)
  list(mean = unname(mean), sd = unname(sqrt(colSums(B^2 * p) - mean^2)))
}

# The bridge prior with tau and alpha known.
bridge_log_prior <- function(tau, alpha) {
  function(B) -rowSums(abs(B / tau)^alpha)
}

# Posterior moments with sigma^2, tau and alpha known:
# p(b | y) proportional to exp(-|y - X b|^2 / (2 sigma^2) - sum |b_j / tau|^alpha).
bridge_moments <- function(X, y, sig2, tau, alpha) {
  posterior_moments(X, y, sig2, bridge_log_prior(tau, alpha))
}

# The bridge prior with nu = tau^-alpha ~ Gamma(nu_shape, nu_rate) integrated
# out (one coefficient): (nu_rate + |b|^alpha)^-(nu_shape + 1/alpha).
marginal_log_prior <- function(alpha, nu_shape, nu_rate) {
  function(B) -(nu_shape + 1 / alpha) * log(nu_rate + rowSums(abs(B)^alpha))
}

# Mean of a chain, its Monte Carlo standard error, its standard deviation
# and the standard error of that, all with effective sample sizes from coda.
chain_summary <- function(x) {
  ess <- function(v) as.numeric(coda::effectiveSize(v))
  m <- mean(x)
  s <- sd(x)
  d2 <- (x - m)^2
  c(mean = m, se = s / sqrt(ess(x)), sd = s,
    sd_se = sd(d2) / sqrt(ess(d2)) / (2 * s))
}

# Posterior mean and sd of two coefficients from one observation, with
# sigma^2, tau and alpha known, on a fine grid in the coordinates along x
# (which the likelihood bounds: +-12 sds around y / |x|) and across it
# (which only the prior bounds: out to where |t / tau|^alpha reaches 50).
wide_bridge_moments <- function(X, y, sig2, tau, alpha, n = c(300, 4000)) {
  x <- as.vector(X)
  nx <- sqrt(sum(x^2))
  along <- x / nx
  across <- c(-along[2], along[1])
  t1 <- y / nx + seq(-12, 12, length.out = n[1]) * sqrt(sig2) / nx
  reach <- tau * 50^(1 / alpha)
  t2 <- seq(-reach, reach, length.out = n[2])
  G <- expand.grid(t1 = t1, t2 = t2)
  B <- cbind(G$t1 * along[1] + G$t2 * across[1], G$t1 * along[2] + G$t2 * across[2])
  lp <- -(y - nx * G$t1)^2 / (2 * sig2) - rowSums(abs(B / tau)^alpha)
  p <- exp(lp - max(lp))
  p <- p / sum(p)
  mean <- colSums(B * p)
  list(mean = unname(mean), sd = unname(sqrt(colSums(B^2 * p) - mean^2)))
}
