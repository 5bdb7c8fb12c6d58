# Bridge logistic regression: binomial responses under the logit link,
# sampled through Polya-Gamma latent variables and the mixture of normals.
# bridge_reg() comes here when its 'family' is binomial.

# The binomial fit of bridge_reg.default(); the arguments are those of the
# call, checked here.
bridge_logistic <- function(x, y, method, nsamp, burn, thin, keep_latent, ortho, niter, sig2,
                            tau, alpha, prior, chains, cores, cl, seed, standardize, intercept,
                            verbose, offset, call) {
  if (!identical(method, "normals") && !identical(method, c("triangles", "normals"))) {
    method <- check_choice(method, c("triangles", "normals"), "method")
    if (method == "triangles") {
      fail("family = binomial is sampled by the mixture of normals only (method = \"normals\")")
    }
  }
  if (inherits(x, "bridge_suffstat")) {
    fail("family = binomial needs the rows of the data; sufficient statistics serve the gaussian family only")
  }
  if (!is.null(sig2)) fail("'sig2': the binomial family has no error variance")
  if (!isFALSE(ortho)) fail("'ortho': the binomial family has no sampler for orthogonal designs")
  if (!identical(niter, 0)) fail("'niter' applies to the mixture of triangles only")
  if (!is.null(offset)) fail("'offset' is not supported with family = binomial")
  counts <- binomial_counts(y, "'y'")
  data <- matrix_design(x, counts[, 1L], intercept)
  if (anyNA(counts)) fail("'y' contains missing values; remove them, or use the formula interface with 'na.action'")
  trials <- counts[, 1L] + counts[, 2L]
  successes <- sum(counts[, 1L])
  if (data$intercept && (successes == 0 || successes == sum(trials))) {
    fail("every trial is a %s: under the flat prior of the intercept its posterior is then improper (the likelihood keeps rising as it goes to %sInf); fit without an intercept or add data of the other outcome",
         if (successes == 0) "failure" else "success", if (successes == 0) "-" else "")
  }
  P <- data$P
  counts_checked <- check_draw_counts(nsamp, burn, P)
  nsamp <- counts_checked$nsamp
  burn <- counts_checked$burn
  job <- list(method = "normals", sampler = sample_logistic, P = P, N = data$N,
              nsamp = nsamp, burn = burn, thin = check_count(thin, "thin", lower = 1),
              keep_latent = check_flag(keep_latent, "keep_latent"),
              tau = check_held_tau(check_fixed(tau, "tau")),
              alpha = check_fixed(alpha, "alpha", upper = 1),
              prior = unclass(check_prior(prior)))
  opts <- check_run_options(chains, cores, cl, seed, standardize, verbose)

  # The response is not centred: standardise() sees zeros in its place.
  design <- standardise(data$x, double(data$N), opts$standardize, data$intercept)
  job$X <- design$x
  job$y <- as.double(counts[, 1L])
  job$trials <- as.double(trials)
  job$intercept <- data$intercept
  job$show <- opts$verbose
  job$fast_draw <- P > data$N
  if (opts$verbose && job$fast_draw) {
    cat(sprintf("P = %d > N = %d: the coefficients are drawn by the fast Gaussian draw, in O(N^2 P).\n",
                P, data$N))
  }

  runs <- run_chains(chain_streams(opts$seed, opts$chains), job, opts$cores, cl)
  elsewhere <- !is.null(cl) || (opts$cores > 1L && opts$chains > 1L) || future_plan_active()
  if (opts$verbose && elsewhere) {
    replay_console(runs)
  }
  warn_out_of_bounds(runs)
  fit <- collect_draws(runs, if (job$keep_latent) latent_names$normals, design,
                       if (data$intercept) list(),
                       scalars = c("tau", "alpha"))
  fit$call <- generic_call(call)
  fit <- c(fit, list(
    family = "binomial", method = "normals", nsamp = nsamp, burn = burn, thin = job$thin,
    chains = opts$chains,
    niter = 0L, ortho = FALSE, fast_draw = job$fast_draw, seed = opts$seed,
    fixed = list(tau = tau, alpha = alpha),
    prior = structure(job$prior, class = "bridge_prior"),
    runtime = vapply(runs, function(run) run$runtime, 0),
    standardize = opts$standardize, intercept = data$intercept,
    x_center = design$x_center, x_scale = design$x_scale, y_center = 0,
    x = data$x, y = counts[, 1L], trials = trials, nobs = data$N))
  fit <- structure(fit, class = c("bridge_logit", "bridge_reg"))
  fit$diagnostics <- convergence_table(as.array(fit))
  warn_convergence(fit, fit$diagnostics)
  fit
}

# The logistic Gibbs sampler, one .Call: beta (and with keep_latent
# lambda) per coefficient, the intercept (zeros without one), tau and alpha
# per draw. Like the normal mixture it stores the state after burn + 1
# iterations first.
sample_logistic <- function(job) {
  prior <- job$prior
  out <- entry_step(
    .Call("bridge_reg_logistic_call", job$y, job$trials, job$X,
          c(prior$nu_shape, prior$nu_rate, prior$alpha_a, prior$alpha_b), c(job$tau, job$alpha),
          job$nsamp, job$burn, job$intercept, job$fast_draw, job$thin, job$keep_latent,
          model_build(job), PACKAGE = "Tarnwick"),
    "the sampler")
  chain_draws(out, latent_names$normals, job, scalars = c("intercept", "tau", "alpha"))
}
