# The draws of a fit, in arrays [iteration, chain(, predictor)], with the
# coefficients on the original scale. The arrays of the coefficients and
# the latent variables kept are allocated before the chains run
# (draw_arrays()); the chains of this session write each draw into them
# once, divided by x_scale, as they store it (the entry's 'draws'
# settings, draw_settings()). A chain that ran in another process wrote
# into arrays of its own, which come back serialised: collect_draws()
# places them, the one copy that such draws take.

# The arrays of the coefficients and the latent variables named by
# 'latent', [n, chains, P], named by 'names' (the predictors; NULL for the
# arrays of one chain in another process). Written in place by the chain
# entry, so each is made here and is held by nothing else. 'before' (the
# draws of a fit that is continued) fills their first rows, and the new
# draws go below.
draw_arrays <- function(n, chains, P, latent, names = NULL, before = NULL) {
  dimnames <- if (!is.null(names)) list(NULL, paste0("chain", seq_len(chains)), names)
  earlier <- if (is.null(before)) 0L else dim(before$beta)[1L]
  make <- function(name) {
    a <- array(NA_real_, c(earlier + n, chains, P), dimnames = dimnames)
    if (earlier > 0L) a[seq_len(earlier), , ] <- before[[name]]
    a
  }
  lapply(stats::setNames(nm = c("beta", latent)), make)
}

# The settings of the chain entry that make a chain write its stored draws
# into arrays: job$draw_arrays from row job$draw_row at chain
# job$draw_chain (the fit's, for a chain of this session), or arrays of its
# own (a chain in another process, whose draws then carry them as
# $arrays); none without job$draw_scale (the divisors of the
# coefficients), where the entry returns the draws as it always did.
draw_settings <- function(job, latent) {
  if (is.null(job$draw_scale)) return(list())
  arrays <- job$draw_arrays
  at <- c(job$draw_row, job$draw_chain)
  if (is.null(arrays)) {
    arrays <- draw_arrays(job$nsamp, 1L, length(job$draw_scale),
                          if (isTRUE(job$keep_latent)) latent)
    at <- c(1, 1)
  }
  list(draws = arrays, draws_at = as.double(at), draw_scale = as.double(job$draw_scale))
}

# Completes 'arrays' (draw_arrays(), filled by the chains of this session)
# with the draws of the chains that ran elsewhere, and adds the per-draw
# scalars and the intercept of the new draws, the last n rows of the
# arrays (all of them, unless a fit is continued into them). 'latent'
# names the latent variables kept;
# 'intercept' is NULL, or the number of observations, the streams of the
# chains' intercept draws and the family's draws of the intercept given its
# conditional centre; the streams as those draws left them come back as
# intercept_streams (NULL entries where the family draws none).
collect_draws <- function(runs, arrays, latent, design, intercept, scalars) {
  chains <- length(runs)
  beta <- arrays$beta
  n <- length(runs[[1L]]$tau)  # every chain draws tau (or holds it), once per stored draw
  rows <- dim(beta)[1L] - n + seq_len(n)
  names <- names(design$x_scale)
  per_draw <- function() {
    matrix(NA_real_, n, chains, dimnames = list(NULL, paste0("chain", seq_len(chains))))
  }
  centred <- if (!is.null(intercept)) per_draw()
  draws <- list()
  for (scalar in scalars) draws[[scalar]] <- per_draw()
  intercept_streams <- vector("list", chains)
  for (k in seq_len(chains)) {
    run <- runs[[k]]
    for (name in names(run$arrays)) {
      .Call("place_draws_call", arrays[[name]], run$arrays[[name]], rows[1L], k,
            PACKAGE = "Tarnwick")
    }
    if (!is.null(intercept)) {
      # Summed one predictor at a time, so that each draw's centre does not
      # depend on how many draws there are (a matrix product's blocking
      # does), and a continued chain's intercepts are those of one run; in
      # compiled code, where R would leave garbage of n doubles per predictor.
      centre <- .Call("intercept_centres_call", beta, rows[1L], k, n, as.double(design$y_center),
                      as.double(design$x_center), PACKAGE = "Tarnwick")
      drawn <- intercept$draws(centre, run, intercept$n, intercept$streams[[k]])
      intercept_streams[k] <- list(attr(drawn, "stream"))
      centred[, k] <- drawn
    }
    for (scalar in scalars) draws[[scalar]][, k] <- run[[scalar]]
  }
  draws <- c(list(beta = beta, intercept = centred), draws, arrays[latent])
  list(draws = draws[!vapply(draws, is.null, TRUE)], coef_names = names,
       intercept_streams = intercept_streams)
}

# The draws of a fit followed by those of its continuation, array by
# array along the iterations; the arrays named in 'whole' hold both
# already (draw_arrays()'s 'before').
append_draws <- function(draws, more, whole) {
  for (name in setdiff(names(draws), whole)) {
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
  draws[whole] <- more[whole]
  draws
}
