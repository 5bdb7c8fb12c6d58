# The one sampling pipeline of bridge_reg(), for every family: the
# arguments checked, the data read and standardised as the family says, the
# memory the draws need checked against the machine's, the chains run, their
# draws collected onto the original scale and the fit assembled with its
# diagnostics (the caller warns of them). 'args' holds the arguments of
# bridge_reg.default() by name; 'family' is a family object (family.R).
fit_chains <- function(family, args, call) {
  method <- check_family_choice(args$method, family, "method")
  chain <- check_family_choice(args$chain, family, "chain")
  family$check_arguments(args)
  # The rows of a formula come with their response read already.
  rows <- inherits(args$x, "formula_rows")
  response <- if (!rows) family$response(args$y, "'y'")
  # x is scanned for infinite and huge values with its column moments,
  # as its design is made (standardise()), not in a pass of its own.
  data <- matrix_design(args$x, response$y, args$intercept, args$offset, scan_x = FALSE)
  if (!rows) data$response <- response
  family$check_data(data)
  P <- data$P
  scheme <- choose_method(method, isTRUE(args$method_given), family, data$N - data$intercept, P,
                          check_flag(args$ortho, "ortho"))
  method <- scheme$method
  counts <- check_draw_counts(args$nsamp, args$burn, P)
  job <- list(method = method, chain = chain, P = P, N = data$N,
              nsamp = counts$nsamp, burn = counts$burn,
              niter = check_count(args$niter, "niter"),
              ortho = check_flag(args$ortho, "ortho"),
              sig2 = check_fixed(args$sig2, "sig2"),
              tau = check_held_tau(check_fixed(args$tau, "tau")),
              alpha = check_fixed(args$alpha, "alpha", upper = 1),
              prior = unclass(check_prior(args$prior)),
              thin = check_count(args$thin, "thin", lower = 1),
              keep_latent = check_flag(args$keep_latent, "keep_latent"))
  run <- check_run_options(args$chains, args$cores, args$cl, args$seed, args$standardize,
                           args$verbose)
  latent <- kept_latent(job)
  check_job_memory(job, data, run$chains, family)

  design <- family$design(data, run$standardize)
  family$check_design(job, data, design)
  job$X <- design$x
  job$N <- nrow(design$x)
  job <- family$sampler_job(job, data, design)
  job$sampler <- family$sampler(job)
  job$show <- run$verbose
  job[c("fast_draw", "build", "fast_kernels")] <- draw_policy(job)
  if (run$verbose) announce_design(job, data, family$announce)

  setup <- chain_setup(job, family)
  on.exit(free_chain_setup(setup), add = TRUE)
  job$setup <- setup
  if (!is.null(family$check_setup)) family$check_setup(job, data, design)
  streams <- chain_streams(run$seed, run$chains)
  # an automatic length's first round is watched for a long wait
  job$progress <- watched_progress(fit_progress(run$chains, chain_iterations(job)),
                                   args$progress_watch, run$chains * chain_iterations(job))
  chains <- run_chains_into_arrays(streams, job, run$cores, args$cl, latent, design)
  job$progress <- NULL
  free_chain_setup(setup)
  job$X <- design$x <- job$setup <- setup <- NULL
  release_young()
  runs <- chains$runs
  sampled <- chain_results(runs, chains$arrays, latent, design, data, family,
                           if (data$intercept) lapply(streams, intercept_stream),
                           shown = run$verbose && ran_elsewhere(args$cl, run$cores, run$chains))
  runs <- chains <- NULL
  fit <- sampled[c("draws", "coef_names")]
  fit$call <- generic_call(call)
  fit <- c(fit, list(
    family = family$name, method = method, chain = chain, nsamp = job$nsamp, burn = job$burn,
    thin = job$thin, chains = run$chains, niter = job$niter, ortho = job$ortho,
    fast_draw = job$fast_draw, collapsed = collapsed_step(job), method_note = scheme$note,
    seed = run$seed,
    prior = check_prior(args$prior),
    runtime = sampled$runtime,
    standardize = run$standardize, intercept = data$intercept,
    x_center = design$x_center, x_scale = design$x_scale, y_center = design$y_center,
    x = data$x, nobs = data$N),
    family$fit_elements(data, args))
  # where every chain stands, for bridge_continue()
  fit$continuation <- continuation(family, job, data, run$cores, sampled$starts)
  fit <- structure(fit, class = family$class)
  # computed once here, for the warning and for summary()
  fit$diagnostics <- fit_convergence(fit)
  fit
}

# 'method' or 'chain' as check_choice() reads it, and then one that the
# family has (its first by default): a choice the family lacks is refused
# by name.
check_family_choice <- function(x, family, name) {
  all <- switch(name, method = c("triangles", "normals"), chain = c("improved", "original"))
  have <- family[[switch(name, method = "methods", chain = "chains")]]
  if (identical(x, all)) return(have[1L])
  choice <- check_choice(x, all, name)
  if (!(choice %in% have)) {
    labels <- c(triangles = "the mixture of triangles", normals = "the mixture of normals",
                improved = "the improved chain", original = "the original chain")
    fail("family = %s is sampled by %s only (%s)", family$name,
         paste(labels[have], collapse = " or "),
         paste(sprintf("%s = \"%s\"", name, have), collapse = " or "))
  }
  choice
}

# Whether the chains ran outside this session, whose consoles are then
# shown after they finish.
ran_elsewhere <- function(cl, cores, chains) {
  !is.null(cl) || (cores > 1L && chains > 1L) || future_plan_active()
}

# What verbose output says of the design before the chains start: the
# family's own lines, and the fast draw.
announce_design <- function(job, data, announce) {
  announce(job)
  if (job$fast_draw) {
    cat(sprintf("P = %d > N = %d: the coefficients are drawn by the fast Gaussian draw, in O(N^2 P).\n",
                job$P, data$N))
  }
}
