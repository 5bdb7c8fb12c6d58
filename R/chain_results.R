# The chains of a job, run with their draws written into arrays made for
# them (draw_arrays(), below the draws 'before' of a fit that they
# continue): $runs, and $arrays, which collect_draws() completes. 'resume'
# as run_chains() takes it.
run_chains_into_arrays <- function(streams, job, cores, cl, latent, design, resume = NULL,
                                   before = NULL) {
  arrays <- draw_arrays(job$nsamp, length(streams), job$P, latent, names(design$x_scale),
                        before)
  job$draw_arrays <- arrays
  job$draw_row <- dim(arrays$beta)[1L] - job$nsamp + 1
  job$draw_scale <- design$x_scale
  list(runs = run_chains(streams, job, cores, cl, resume), arrays = arrays)
}

# What a new fit and a continued one take from their chains once these have
# run: the console of chains that ran elsewhere shown, the truncated-normal
# draws placed at their interval's midpoint warned of, the draws collected
# onto the original scale (collect_draws(), into 'arrays', which the chains
# of this session wrote), each chain's sampling time, and where each chain
# now stands ($starts: its stream, its state and the stream of its
# intercept draws), from which it can be continued. 'intercept_streams'
# are the streams the chains' intercept draws start on, NULL without an
# intercept.
chain_results <- function(runs, arrays, latent, design, data, family, intercept_streams, shown) {
  if (shown) replay_console(runs)
  warn_out_of_bounds(runs)
  collected <- collect_draws(runs, arrays, latent, design,
                             if (data$intercept) list(n = data$N, streams = intercept_streams,
                                                      draws = family$intercept_draws),
                             family$scalars)
  starts <- lapply(seq_along(runs), function(k) {
    list(stream = runs[[k]]$stream, state = runs[[k]]$state,
         intercept = collected$intercept_streams[[k]])
  })
  list(draws = collected$draws, coef_names = collected$coef_names,
       runtime = vapply(runs, function(run) run$runtime, 0), starts = starts)
}

# The standardised copy of x is not needed past the chains: the callers
# drop it before the draws are collected, and a collection of the young
# objects (the copy, made just before the chains, is usually one) returns
# its memory now; left to R's own collections it stayed resident while the
# draws were collected, the peak of a fit at N = 1000, P = 2000
# (bench/memory.R). A full collection would set R's next trigger so that
# the garbage of the diagnostics piles up higher.
release_young <- function() invisible(gc(verbose = FALSE, full = FALSE))

# The latent variables a job keeps with its draws.
kept_latent <- function(job) if (job$keep_latent) latent_names[[job$method]]

# The memory check of a job's draws (check_fit_memory()), with the rows
# its chains read: the data's, or P + 1 from sufficient statistics.
check_job_memory <- function(job, data, chains, family) {
  check_fit_memory(job, if (is.null(data$x)) job$P + 1 else data$N, chains, kept_latent(job),
                   family$scalars)
}
