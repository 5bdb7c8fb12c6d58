# The checks of a sampling run that every family shares: the draw counts
# against the number of coefficients, a held tau that the samplers can
# square, and the chains' backends and seed.

# nsamp and burn as counts, with the storage they ask for within reach.
check_draw_counts <- function(nsamp, burn, P) {
  nsamp <- check_count(nsamp, "nsamp", lower = 2)
  burn <- check_count(burn, "burn")
  if (burn == max_elements) {
    fail("'burn' must be smaller than 2^31 - 1")
  }
  if (as.double(nsamp) * P > max_elements) {
    fail("'nsamp' = %d draws of %d coefficients need %.0f elements, more than 2^31 - 1",
         nsamp, P, as.double(nsamp) * P)
  }
  list(nsamp = nsamp, burn = burn)
}

# A checked tau (0 when sampled) that the samplers can divide by and square.
check_held_tau <- function(tau) {
  if (tau > 0 && tau < 1e-100) {
    fail("a fixed 'tau' below 1e-100 (here %g) overflows the samplers' (beta / tau)^2, and every draw would be NaN; the prior then holds every coefficient at 0 anyway",
         tau)
  }
  tau
}

# The chains, where they run, their seed and the two flags of every fit.
check_run_options <- function(chains, cores, cl, seed, standardize, verbose) {
  chains <- check_count(chains, "chains", lower = 1)
  cores <- check_count(cores, "cores", lower = 1)
  if (!is.null(cl) && !inherits(cl, "cluster")) {
    fail("'cl' must be NULL or a cluster from parallel::makeCluster()")
  }
  list(chains = chains, cores = cores, seed = check_seed(seed),
       standardize = check_flag(standardize, "standardize"),
       verbose = check_flag(verbose, "verbose"))
}

# The seed of the chains' streams: given, or drawn from the session.
check_seed <- function(seed) {
  if (is.null(seed)) {
    return(sample.int(max_elements, 1L))
  }
  if (!is_number(seed) || !is.finite(seed) || seed != round(seed) ||
      abs(seed) > max_elements) {
    fail("'seed' must be NULL or a whole number of at most 2^31 - 1 in size")
  }
  as.integer(seed)
}
