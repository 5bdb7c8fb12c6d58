# Several chains: each chain runs on its own L'Ecuyer-CMRG stream, derived
# from one seed, so that the draws depend only on the seed and the chain's
# number, never on where or in which order the chains ran.

get_seed <- function() {
  if (exists(".Random.seed", envir = globalenv(), inherits = FALSE)) {
    get(".Random.seed", envir = globalenv(), inherits = FALSE)
  }
}

put_seed <- function(seed) {
  if (is.null(seed)) {
    if (exists(".Random.seed", envir = globalenv(), inherits = FALSE)) {
      rm(".Random.seed", envir = globalenv())
    }
  } else {
    assign(".Random.seed", seed, envir = globalenv())
  }
}

# The .Random.seed that set.seed(seed, kind = "L'Ecuyer-CMRG", normal.kind =
# "Inversion", sample.kind = "Rejection") makes, computed as R's seeding
# does (50 scrambling steps of the congruential generator 69069 s + 1 mod
# 2^32, then one step per seed value, skipping values at or above the
# second modulus), so that the caller's generator is never re-seeded:
# set.seed() also discards the deviate that the Box-Muller normal generator
# keeps for its next call, which no restoring of .Random.seed brings back.
lecuyer_state <- function(seed) {
  step <- function(s) (69069 * s + 1) %% 4294967296
  s <- as.double(seed) %% 4294967296
  for (j in 1:50) s <- step(s)
  state <- double(6L)
  for (j in 1:6) {
    s <- step(s)
    while (s >= 4294944443) s <- step(s)
    state[j] <- s
  }
  # The kind code: L'Ecuyer-CMRG (7), Inversion (3), Rejection (1).
  c(10407L, as.integer(ifelse(state >= 2^31, state - 2^32, state)))
}

# One stream per chain, as parallel::clusterSetRNGStream() hands them to
# workers: chain k starts k streams after the seed. The caller's generator
# is left as it was.
chain_streams <- function(seed, chains) {
  stream <- lecuyer_state(seed)
  lapply(seq_len(chains), function(k) {
    stream <<- parallel::nextRNGStream(stream)
    stream
  })
}

# One chain: the stream is installed for the call and the caller's generator
# restored afterwards. The console is captured, to be shown as it comes or
# replayed for chains that ran elsewhere; what the run reports besides its
# draws (an error, the out-of-bounds count) comes back from the entry as
# data. 'resume' is NULL for a new chain, or the state of the chain that
# this one continues, whose stream 'stream' then is where that chain
# stopped. The draws come back with the chain's state and the stream as
# it left them ($state, $stream), from which it can be continued.
run_chain <- function(stream, job, resume = NULL) {
  install <- function() {
    saved <- get_seed()
    put_seed(stream)
    saved
  }
  job$resume <- resume
  sample <- function() {
    draws <- job$sampler(job)
    draws$stream <- get_seed()
    draws
  }
  run <- bracket(install, put_seed,
                 with_console(with_blas_threads(job$blas_threads, sample()), show = job$show))
  refuse_nonfinite_draws(run$value)
  run$value$console <- run$lines
  run$value
}

# One chain of run_chains(): its stream and the state it continues.
run_start <- function(start, job) run_chain(start$stream, job, start$resume)

# The truncated normal answers a draw that it cannot place inside its
# interval with the interval's midpoint; the entry counts them, and the
# count reaches the caller as a warning.
warn_out_of_bounds <- function(runs) {
  counts <- vapply(runs, function(run) {
    if (is.null(run$out_of_bounds)) 0L else as.integer(run$out_of_bounds)
  }, 0L)
  if (any(counts > 0L)) {
    warning(sprintf("%d truncated-normal draw%s could not be placed inside %s interval and %s replaced by the interval's midpoint (chain%s %s)",
                    sum(counts), if (sum(counts) > 1L) "s" else "",
                    if (sum(counts) > 1L) "their" else "its",
                    if (sum(counts) > 1L) "were" else "was",
                    if (sum(counts > 0L) > 1L) "s" else "",
                    paste(which(counts > 0L), collapse = ", ")), call. = FALSE)
  }
}

# Runs every chain: on the cluster 'cl' when one is given, on 'cores'
# forked processes when cores > 1 (a local socket cluster where forking is
# unavailable), on the session's future plan when one other than
# sequential is set (R/backends.R), else one after the other in this
# session; each chain with the BLAS thread count of chain_blas_threads().
# 'resume' is NULL for new chains, or for each chain the state it
# continues (run_chain()).
run_chains <- function(streams, job, cores, cl, resume = NULL) {
  if (!is.null(job$progress) && (!is.null(cl) || (cores > 1L && length(streams) > 1L &&
                                                   .Platform$OS.type == "windows"))) {
    # A cluster relays no progress: each chain counts whole once the chains
    # are back.
    progress <- job$progress
    job$progress <- NULL
    runs <- run_chains(streams, job, cores, cl, resume)
    report_finished_chains(progress, length(runs), chain_iterations(job, !is.null(resume)))
    return(runs)
  }
  job$blas_threads <- chain_blas_threads()
  if (is.null(resume)) resume <- vector("list", length(streams))
  streams <- Map(function(stream, state) list(stream = stream, resume = state), streams, resume)
  # A cluster or a future plan gets the set-up's parts (chain_setup.R).
  # Chains in other processes write their draws into arrays of their own
  # (draw_settings()).
  arrays <- job$draw_arrays
  job$draw_arrays <- NULL
  elsewhere <- function() {
    job$setup <- chain_setup_parts(job$setup)
    job$show <- FALSE
    job
  }
  if (!is.null(cl)) return(run_on_cluster(cl, streams, elsewhere()))
  if (cores > 1L && length(streams) > 1L) {
    job$show <- FALSE
    if (.Platform$OS.type == "windows") {
      cl <- parallel::makePSOCKcluster(min(cores, length(streams)))
      on.exit(parallel::stopCluster(cl))
      return(run_on_cluster(cl, streams, elsewhere()))
    }
    runs <- run_forked(streams, job, min(cores, length(streams)))
    lost <- vapply(runs, is.null, TRUE)
    if (any(lost)) {
      fail("%s: the forked process ended without a result (killed, or out of memory)",
           chain_names(which(lost)))
    }
    failed <- vapply(runs, inherits, TRUE, what = "try-error")
    if (any(failed)) {
      k <- which(failed)[1L]
      fail("chain %d failed: %s", k,
           sub("^Error *: *", "", conditionMessage(attr(runs[[k]], "condition"))))
    }
    return(runs)
  }
  if (future_plan_active()) return(run_chains_future(streams, elsewhere()))
  job$draw_arrays <- arrays
  lapply(seq_along(streams), function(k) {
    job$draw_chain <- k
    run_start(streams[[k]], job)
  })
}

# Shows the console lines of chains that ran elsewhere, chain by chain.
replay_console <- function(runs) {
  for (k in seq_along(runs)) {
    cat(sprintf("Chain %d:\n", k))
    writeLines(runs[[k]]$console)
  }
}
