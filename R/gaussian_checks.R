# Checks of the linear model's data that its sampler relies on: a proper
# posterior of sigma^2, residuals that are not all rounding, and the
# orthogonal design that 'ortho' declares.

# With no more observations (less one for the intercept) than predictors,
# some coefficients fit the data exactly, and the likelihood then stays
# bounded as sigma^2 goes to 0; a prior on sigma^2 with scale 0 (density
# proportional to sigma^(-2 (shape + 1)) near 0) then makes the posterior
# improper, and the chains drift to sigma^2 = 0 (or fail there).
check_proper <- function(job, dof, P) {
  if (job$sig2 == 0 && job$prior$sig2_scale == 0 && dof <= P) {
    fail("with %d observations%s and %d predictors the data can be fitted exactly, and a prior on sigma^2 with scale 0 then gives an improper posterior; use a proper prior such as bridge_prior(sig2_shape = 1, sig2_scale = 1), or fix 'sig2'",
         dof, if (dof != job$N) " (after centring)" else "", P)
  }
}

# Data that the predictors fit exactly (a constant response, or one without
# noise) leave residuals of rounding size at the least-squares fit; with a
# prior scale of 0 the posterior of sigma^2 then piles up at 0, and every
# draw of sigma^2 is 0 or rounding noise. 'y' is the response fitted, before
# centring: the size of its values sets the rounding level of the residuals.
# The sampler's data job$y and job$X are those of the set-up job$setup, whose
# decomposition a lean build shares.
check_residuals <- function(job, y) {
  if (job$sig2 != 0 || job$prior$sig2_scale != 0) return(invisible())
  # The residual sum of squares of the least-squares fit and the size of
  # the terms it comes from, without a copy of the design. What the fit
  # prints (that X'X is singular) the chains print too, in verbose fits.
  fit <- with_console(.Call("residual_check_call", job$y, job$X,
                            if (identical(job$build, "lean")) job$setup, PACKAGE = "Tarnwick"),
                      show = FALSE)$value
  level <- max(abs(y)) + fit[2L]
  if (sqrt(fit[1L] / length(job$y)) <= 1e4 * .Machine$double.eps * level) {
    fail("the predictors fit the response exactly (the residuals of the least-squares fit are zero up to rounding), so a prior on sigma^2 with scale 0 gives a posterior of sigma^2 collapsed at 0; check the response, use a proper prior such as bridge_prior(sig2_shape = 1, sig2_scale = 1), or fix 'sig2'")
  }
}

# The samplers for orthogonal designs assume X'X diagonal; a design that is
# not would be sampled from the wrong posterior without any sign of it. They
# also divide by the length of every column, which a constant column (zero
# once centred, up to rounding) does not have. 'raw' is the design before
# centring, 'centred' whether x was centred.
check_orthogonal <- function(x, raw, centred) {
  xx <- crossprod(x)
  scale <- sqrt(diag(xx))
  flat <- scale <= sqrt(.Machine$double.eps) * sqrt(colSums(raw^2))
  if (any(flat)) {
    fail("'ortho' = TRUE: 'x' column '%s' is %s, and the samplers for orthogonal designs need every column of positive length; drop it",
         colnames(raw)[flat][1], if (centred) "constant" else "zero")
  }
  cosines <- xx / outer(scale, scale)
  diag(cosines) <- 0
  if (max(abs(cosines)) > 1e-8) {
    fail("'ortho' = TRUE needs orthogonal columns of 'x' (after centring); the largest |cosine| between two columns is %.3g",
         max(abs(cosines)))
  }
}
