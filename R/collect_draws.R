# Stacks the chains' draws into arrays [iteration, chain(, predictor)] and
# puts the coefficients back on the original scale. 'latent' names the
# latent variables kept; 'intercept' is NULL, or the number of observations
# and the chains' streams for its draws; a sampler that draws its own
# intercept (the logistic one) returns it in run$intercept, which is then
# put back on the original scale instead.
collect_draws <- function(runs, latent, design, intercept,
                          scalars = c("sig2", "tau", "alpha")) {
  chains <- length(runs)
  n <- nrow(runs[[1L]]$beta)
  names <- names(design$x_scale)
  P <- length(names)
  chain_names <- paste0("chain", seq_len(chains))
  per_coef <- function() {
    array(NA_real_, c(n, chains, P), dimnames = list(NULL, chain_names, names))
  }
  per_draw <- function() matrix(NA_real_, n, chains, dimnames = list(NULL, chain_names))
  beta <- per_coef()
  draws <- list(beta = NULL, intercept = if (!is.null(intercept)) per_draw())
  for (scalar in scalars) draws[[scalar]] <- per_draw()
  for (name in latent) draws[[name]] <- per_coef()
  for (k in seq_len(chains)) {
    run <- runs[[k]]
    # On the original scale (original_scale()'s arithmetic), column by
    # column into the array, without temporaries of the chain's size.
    for (j in seq_len(P)) beta[, k, j] <- run$beta[, j] / design$x_scale[j]
    if (!is.null(intercept)) {
      centre <- design$y_center - drop(matrix(beta[, k, ], n, P) %*% design$x_center)
    }
    if (!is.null(intercept) && !is.null(run$intercept)) {
      draws$intercept[, k] <- centre + run$intercept
    } else if (!is.null(intercept)) {
      draws$intercept[, k] <- intercept_draws(centre, run$sig2, intercept$n,
                                              intercept$streams[[k]])
    }
    for (scalar in scalars) draws[[scalar]][, k] <- run[[scalar]]
    for (name in latent) draws[[name]][, k, ] <- run[[name]]
  }
  draws$beta <- beta
  list(draws = draws[!vapply(draws, is.null, TRUE)], coef_names = names)
}
