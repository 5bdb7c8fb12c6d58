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
