# Stacks the chains' draws into arrays [iteration, chain(, predictor)] and
# puts the coefficients back on the original scale. Each array is
# allocated once and filled in place, straight from the samplers' outputs
# (one column per stored draw, as they write them): no transposed or
# intermediate copy of a chain. 'latent' names the latent variables kept;
# 'intercept' is NULL, or the number of observations, the chains' streams
# and the family's draws of the intercept given its conditional centre.
collect_draws <- function(runs, latent, design, intercept, scalars) {
  chains <- length(runs)
  n <- ncol(runs[[1L]]$beta)
  names <- names(design$x_scale)
  P <- length(names)
  chain_names <- paste0("chain", seq_len(chains))
  per_coef <- function() {
    array(NA_real_, c(n, chains, P), dimnames = list(NULL, chain_names, names))
  }
  per_draw <- function() matrix(NA_real_, n, chains, dimnames = list(NULL, chain_names))
  beta <- per_coef()
  centred <- if (!is.null(intercept)) per_draw()
  draws <- list()
  for (scalar in scalars) draws[[scalar]] <- per_draw()
  kept <- lapply(stats::setNames(nm = latent), function(name) per_coef())
  for (k in seq_len(chains)) {
    run <- runs[[k]]
    # On the original scale (original_scale()'s arithmetic), one
    # predictor at a time.
    for (j in seq_len(P)) beta[, k, j] <- run$beta[j, ] / design$x_scale[j]
    if (!is.null(intercept)) {
      centre <- design$y_center - drop(matrix(beta[, k, ], n, P) %*% design$x_center)
      centred[, k] <- intercept$draws(centre, run, intercept$n, intercept$streams[[k]])
    }
    for (scalar in scalars) draws[[scalar]][, k] <- run[[scalar]]
    for (name in latent) {
      for (j in seq_len(P)) kept[[name]][, k, j] <- run[[name]][j, ]
    }
  }
  draws <- c(list(beta = beta, intercept = centred), draws, kept)
  list(draws = draws[!vapply(draws, is.null, TRUE)], coef_names = names)
}
