# Oracles for the Polya-Gamma variates, written from the law itself and not
# from the sampler.

# Mean and variance of PG(b, z), with their limits at z = 0.
pg_mean <- function(b, z) ifelse(z == 0, b / 4, b * tanh(z / 2) / (2 * z))
pg_var <- function(b, z) {
  ifelse(z == 0, b / 24, b * (sinh(z) - z) / (4 * z^3 * cosh(z / 2)^2))
}

# Distribution function of PG(1, z) from the series of its density: with
# PG(1, z) = J / 4 and h = |z| / 2, J has density
# cosh(h) exp(-h^2 x / 2) sum_n (-1)^n pi (n + 1/2) exp(-(n + 1/2)^2 pi^2 x / 2),
# whose integral from x to infinity is, term by term,
# cosh(h) sum_n (-1)^n pi (n + 1/2) exp(-c_n x) / c_n with
# c_n = ((n + 1/2)^2 pi^2 + h^2) / 2. 500 terms reach below x = 1e-4.
ppg1 <- function(q, z, terms = 500) {
  h <- abs(z) / 2
  k <- seq_len(terms) - 0.5
  rate <- (k^2 * pi^2 + h^2) / 2
  weight <- (-1)^(seq_len(terms) - 1) * pi * k / rate
  vapply(4 * q, function(x) {
    if (x <= 0) return(0)
    1 - cosh(h) * sum(weight * exp(-rate * x))
  }, numeric(1))
}

# Distribution function of PG(b, z) for any real b > 0, by inverting its
# characteristic function E exp(itW) = cosh(z/2)^b / cosh(sqrt((z^2/2 - it)/2))^b
# (Gil-Pelaez) at 'points' from the mean -/+ 8 sd (clipped at 0), with a
# monotone spline between them. The characteristic function is that of
# (W - mean) / sd, so that the integrand does not oscillate at the pace of
# the mean.
ppg <- function(b, z, points = 400) {
  log_cosh <- function(w) w + log(1 + exp(-2 * w)) - log(2)
  m <- pg_mean(b, z)
  s <- sqrt(pg_var(b, z))
  log_psi <- function(u) {
    t <- u / s
    b * (log_cosh(abs(z) / 2) - log_cosh(sqrt((z^2 / 2 - 1i * t) / 2))) - 1i * t * m
  }
  upper <- 1
  while (Re(log_psi(upper)) > -40) upper <- 2 * upper
  grid <- seq(max(0, m - 8 * s), m + 8 * s, length.out = points)
  cdf <- vapply((grid - m) / s, function(x) {
    f <- function(u) Im(exp(log_psi(u) - 1i * u * x)) / u
    0.5 - stats::integrate(f, 0, upper, subdivisions = 10000L, rel.tol = 1e-7,
                           abs.tol = 1e-9)$value / pi
  }, numeric(1))
  spline <- stats::splinefun(grid, pmin(1, pmax(0, cdf)), method = "monoH.FC")
  function(q) ifelse(q < grid[1], 0, ifelse(q > grid[points], 1, spline(q)))
}
