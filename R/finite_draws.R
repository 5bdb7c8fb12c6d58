# A chain whose draws left the range of doubles is an error, never a fit:
# the samplers refuse the causes they know (a scale tau that under- or
# overflows, a tilt beyond the doubles, a coefficient draw from a precision
# that is not positive definite), each with its figures, and this refuses
# whatever else gave a draw that is not finite, naming the first one.
# The coefficients come one column per draw, or, written into the fit's
# arrays, with the entry's report of the first that is not finite
# ($nonfinite: draw, coefficient, value).
refuse_nonfinite_draws <- function(value) {
  refuse <- function(draw, what, x) {
    fail("draw %d of %s is %s: the chain left the range of doubles; with a small alpha or an extreme prior the scale tau = nu^(-1/alpha) cannot be represented, so try a larger alpha or a prior of nu = tau^-alpha nearer 1",
         draw, what, format(x))
  }
  bad <- value$nonfinite
  if (!is.null(bad)) refuse(bad[1L], sprintf("beta[%d]", bad[2L]), bad[3L])
  for (name in intersect(c("beta", "intercept", "sig2", "tau", "alpha"), names(value))) {
    x <- value[[name]]
    if (!is.numeric(x) || all(is.finite(x))) next
    bad <- which(!is.finite(x))[1L]
    draw <- if (is.matrix(x)) (bad - 1L) %/% nrow(x) + 1L else bad
    what <- if (is.matrix(x)) sprintf("%s[%d]", name, (bad - 1L) %% nrow(x) + 1L) else name
    refuse(draw, what, x[bad])
  }
  invisible(value)
}
