# The intercept under its flat prior. Integrating it out of the likelihood
# leaves the centred data with N - 1 degrees of freedom, and given the
# coefficients and sigma^2 it is N(mean(y) - mean(x)' beta, sigma^2 / N).

# Rotates the centred data onto the N - 1 dimensional complement of the
# constant vector by the Householder reflection H that takes 1 / sqrt(N) to
# the first unit vector. Centred columns are orthogonal to the constant, so
# the first row of H x is zero and is dropped; the other rows keep x'x, x'y
# and every residual sum of squares, so the samplers see the same
# likelihood with N - 1 observations. One pass over the data.
drop_constant_direction <- function(x, y) {
  n <- nrow(x)
  # H = I - 2 w w' / (w'w) with w = 1 / sqrt(n) - e_1; w'w = 2 - 2 / sqrt(n),
  # and for a centred column w'x = -x[1], so rows 2..n of H x are
  # x[i] + x[1] / (sqrt(n) (1 - 1 / sqrt(n))) = x[i] + x[1] / (sqrt(n) - 1).
  shift <- 1 / (sqrt(n) - 1)
  rows <- seq.int(2L, n)
  # In compiled code: one new matrix, no copies on the way.
  list(x = .Call("drop_first_row_call", x, shift, PACKAGE = "Tarnwick"),
       y = y[rows] + shift * y[1L])
}

# The intercept of every draw of a chain: its conditional mean given the
# coefficients (original scale) plus N(0, sigma^2 / N) noise, drawn from a
# substream of the chain's stream, so that the draws depend on the seed and
# the chain's number only, wherever the chain ran.
intercept_draws <- function(centre, sig2, n, stream) {
  saved <- get_seed()
  on.exit(put_seed(saved))
  put_seed(parallel::nextRNGSubStream(stream))
  centre + sqrt(sig2 / n) * stats::rnorm(length(centre))
}
