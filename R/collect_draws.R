# Stacks the chains' draws into arrays [iteration, chain(, predictor)] and
# puts the coefficients back on the original scale. Each array is
# allocated once and filled in place, straight from the samplers' outputs
# (one column per stored draw, as they write them): no transposed or
# intermediate copy of a chain. 'latent' names the latent variables kept;
# 'intercept' is NULL, or the number of observations, the streams of the
# chains' intercept draws and the family's draws of the intercept given its
# conditional centre; the streams as those draws left them come back as
# intercept_streams (NULL entries where the family draws none).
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
  intercept_streams <- vector("list", chains)
  for (k in seq_len(chains)) {
    run <- runs[[k]]
    # On the original scale (original_scale()'s arithmetic), one
    # predictor at a time.
    for (j in seq_len(P)) beta[, k, j] <- run$beta[j, ] / design$x_scale[j]
    if (!is.null(intercept)) {
      # Summed one predictor at a time, so that each draw's centre does not
      # depend on how many draws there are (a matrix product's blocking
      # does), and a continued chain's intercepts are those of one run.
      centre <- rep(design$y_center, n)
      for (j in seq_len(P)) centre <- centre - beta[, k, j] * design$x_center[j]
      drawn <- intercept$draws(centre, run, intercept$n, intercept$streams[[k]])
      intercept_streams[k] <- list(attr(drawn, "stream"))
      centred[, k] <- drawn
    }
    for (scalar in scalars) draws[[scalar]][, k] <- run[[scalar]]
    for (name in latent) {
      for (j in seq_len(P)) kept[[name]][, k, j] <- run[[name]][j, ]
    }
  }
  draws <- c(list(beta = beta, intercept = centred), draws, kept)
  list(draws = draws[!vapply(draws, is.null, TRUE)], coef_names = names,
       intercept_streams = intercept_streams)
}

# The draws of a fit followed by those of its continuation, array by
# array along the iterations.
append_draws <- function(draws, more) {
  for (name in names(draws)) {
    a <- draws[[name]]
    b <- more[[name]]
    n <- dim(a)[1L]
    d <- dim(a)
    d[1L] <- n + dim(b)[1L]
    both <- array(NA_real_, d, dimnames = dimnames(a))
    if (length(d) == 3L) {
      both[seq_len(n), , ] <- a
      both[n + seq_len(dim(b)[1L]), , ] <- b
    } else {
      both[seq_len(n), ] <- a
      both[n + seq_len(dim(b)[1L]), ] <- b
    }
    draws[[name]] <- both
  }
  draws
}
