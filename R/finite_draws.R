# A chain whose draws left the range of doubles is an error, never a fit:
# the samplers refuse the causes they know (a scale tau that under- or
# overflows, a tilt beyond the doubles, a coefficient draw from a precision
# that is not positive definite), each with its figures, and this refuses
# whatever else gave a draw that is not finite, naming the first one.
refuse_nonfinite_draws <- function(value) {
  for (name in intersect(c("beta", "intercept", "sig2", "tau", "alpha"), names(value))) {
    x <- value[[name]]
    if (!is.numeric(x) || all(is.finite(x))) next
    bad <- which(!is.finite(x))[1L]
    draw <- if (is.matrix(x)) (bad - 1L) %% nrow(x) + 1L else bad
    what <- if (is.matrix(x) && ncol(x) > 1L) {
      sprintf("%s[%d]", name, (bad - 1L) %/% nrow(x) + 1L)
    } else {
      name
    }
    fail("draw %d of %s is %s: the chain left the range of doubles; with a small alpha or an extreme prior the scale tau = nu^(-1/alpha) cannot be represented, so try a larger alpha or a prior of nu = tau^-alpha nearer 1",
         draw, what, format(x[bad]))
  }
  invisible(value)
}
