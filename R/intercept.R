# The intercept under its flat prior. Integrating it out of the likelihood
# leaves the centred data with N - 1 degrees of freedom, and given the
# coefficients and sigma^2 it is N(mean(y) - mean(x)' beta, sigma^2 / N).

# The centred data are rotated onto the N - 1 dimensional complement of
# the constant vector by the Householder reflection H that takes 1 / sqrt(N)
# to the first unit vector. Centred columns are orthogonal to the constant,
# so the first row of H x is zero and is dropped; the other rows keep x'x,
# x'y and every residual sum of squares, so the samplers see the same
# likelihood with N - 1 observations. H = I - 2 w w' / (w'w) with
# w = 1 / sqrt(n) - e_1; w'w = 2 - 2 / sqrt(n), and for a centred column
# w'x = -x[1], so rows 2..n of H x are
# x[i] + x[1] / (sqrt(n) (1 - 1 / sqrt(n))) = x[i] + x[1] / (sqrt(n) - 1):
# the shift that standardise() applies to the first row while it centres.
reflection_shift <- function(n) 1 / (sqrt(n) - 1)

# Rows 2..n of the reflection of a centred vector.
reflect_centred <- function(v, shift) v[-1L] + shift * v[1L]

# The intercept of every draw of a chain: its conditional mean given the
# coefficients (original scale) plus N(0, sigma^2 / N) noise, drawn from
# 'stream' (for a new chain a substream of the chain's stream,
# intercept_stream(), so that the draws depend on the seed and the chain's
# number only, wherever the chain ran). The stream as the draws left it is
# the attribute "stream", where the draws of the chain's continuation
# start: one draw after another, they are those of one longer run.
intercept_draws <- function(centre, sig2, n, stream) {
  saved <- get_seed()
  on.exit(put_seed(saved))
  put_seed(stream)
  draws <- centre + sqrt(sig2 / n) * stats::rnorm(length(centre))
  structure(draws, stream = get_seed())
}

# The stream of a new chain's intercept draws.
intercept_stream <- function(stream) parallel::nextRNGSubStream(stream)
