#' Continue the chains of a bridge regression
#'
#' Extends every chain of a fit by \code{nsamp} more draws, from where each
#' chain stopped: its coefficients, latent variables, scalars and random
#' stream. The result is the fit of the whole length with the same seed,
#' draw for draw (a fit of 2,000 draws continued by 2,000 more is the fit
#' of 4,000), whichever method, chain and family it has and wherever its
#' chains run (one after the other, on forked processes, on a cluster or on
#' a \pkg{future} plan), and a continuation costs the sampling of the new
#' draws only. The thinning and the kept latent variables are those of the
#' fit; the diagnostics and the end-of-fit warning are those of all the
#' draws. The call of the result asks for the whole length
#' (\code{nsamp} draws per chain in all), so that \code{update()} makes
#' the continued fit again.
#'
#' The fit keeps, for each chain, what its next iteration reads (a few
#' numbers per coefficient and its stream), in \code{fit$continuation}; the
#' design matrix is made again from the fit's data.
#'
#' @param fit a fit from \code{\link{bridge_reg}}.
#' @param nsamp the number of draws to add to every chain, at least 1.
#' @param cores,cl where the chains run, as in \code{\link{bridge_reg}};
#'   by default on as many cores as the fit's chains ran on.
#' @param verbose show the samplers' console output.
#' @return The fit with every chain \code{nsamp} draws longer.
#' @seealso \code{\link{bridge_reg}}, \code{\link{auto_length}}
#' @examples
#' fit <- bridge_reg(y ~ ., data = diabetes, nsamp = 2000, chains = 2, seed = 1)
#' longer <- bridge_continue(fit, 2000)
#' longer$nsamp
#' # the draws of one run of 4000
#' once <- bridge_reg(y ~ ., data = diabetes, nsamp = 4000, chains = 2, seed = 1)
#' identical(longer$draws, once$draws)
#' @export
bridge_continue <- function(fit, nsamp, cores = NULL, cl = NULL, verbose = FALSE) {
  if (!inherits(fit, "bridge_reg") || is.null(fit$continuation)) {
    fail("'fit' must be a fit from bridge_reg()")
  }
  before <- fit$nsamp
  fit <- continue_chains(fit, check_count(nsamp, "nsamp", lower = 1), cores, cl, verbose)
  # the printed account of an automatic length says what was added after it
  if (!is.null(fit$auto)) fit$auto$continued <- sum(fit$auto$continued, fit$nsamp - before)
  fit$call$nsamp <- fit$nsamp
  warn_convergence(fit, fit$diagnostics)
  fit
}

# What bridge_continue() needs besides the fit's own elements: the family,
# the chains' job without its design matrix (made again from the fit's x),
# the data without x (which the fit keeps as $x), the cores the chains ran
# on, and where each chain stands (chain_results()).
continuation <- function(family, job, data, cores, starts) {
  job[c("X", "setup", "sampler", "show", "blas_threads")] <- NULL
  data$x <- NULL
  list(family = family, job = job, data = data, cores = cores, starts = starts)
}

# The fit with 'nsamp' more draws in every chain, continued from where each
# stopped, its diagnostics those of all the draws (not warned of here).
continue_chains <- function(fit, nsamp, cores, cl, verbose) {
  cont <- fit$continuation
  family <- cont$family
  run <- check_run_options(fit$chains, if (is.null(cores)) cont$cores else cores, cl,
                           fit$seed, fit$standardize, verbose)
  data <- cont$data
  data$x <- fit$x
  job <- cont$job
  check_draw_counts(fit$nsamp + nsamp, 0L, job$P)
  check_job_memory(utils::modifyList(job, list(nsamp = fit$nsamp + nsamp)), data, fit$chains,
                   family)
  job$nsamp <- nsamp
  design <- family$design(data, fit$standardize)
  job$X <- design$x
  job$sampler <- family$sampler(job)
  job$show <- run$verbose
  # The set-up made again as the fit made it, so that the chains continue
  # on the same model (chain_setup.R).
  setup <- chain_setup(job, family)
  on.exit(free_chain_setup(setup), add = TRUE)
  job$setup <- setup
  field <- function(name) lapply(cont$starts, `[[`, name)
  job$progress <- fit_progress(fit$chains, chain_iterations(job, resumed = TRUE))
  latent <- kept_latent(job)
  chains <- run_chains_into_arrays(field("stream"), job, run$cores, cl, latent, design,
                                   field("state"), before = fit$draws)
  free_chain_setup(setup)
  job$X <- design$x <- job$setup <- setup <- NULL
  release_young()
  sampled <- chain_results(chains$runs, chains$arrays, latent, design, data, family,
                           field("intercept"),
                           shown = run$verbose && ran_elsewhere(cl, run$cores, fit$chains))
  chains <- NULL
  fit$draws <- append_draws(fit$draws, sampled$draws, c("beta", latent))
  fit$nsamp <- fit$nsamp + nsamp
  fit$runtime <- fit$runtime + sampled$runtime
  fit$continuation$starts <- sampled$starts
  fit$diagnostics <- fit_convergence(fit)
  fit
}
