# The Gibbs samplers, all through the one chain entry, bridge_chain_call
# (src/entry/chain_call.cpp). A job holds the checked and converted
# arguments; the entry reads y and the design matrix X in place and
# returns the chains in vectors that the samplers wrote directly.
#
# The entries count burn-in differently: the triangle sampler stores the
# state after 'burn' iterations as its first draw, the normal-mixture sampler
# the state after 'burn' + 1. Both are called so that the first stored draw
# follows burn + 1 iterations, that is 'burn' discarded draws.

# The priors in the order the entries read them.
prior_vector <- function(prior) {
  c(prior$sig2_shape, prior$sig2_scale, prior$nu_shape, prior$nu_rate,
    prior$alpha_a, prior$alpha_b)
}

# Runs a chain through the one chain entry. What the run reports besides
# its draws comes back as data: an error that ended the sampling early (an
# error of the fit, as one that came before it), the count of
# truncated-normal draws that took their interval's midpoint, kept with the
# chains as out_of_bounds, and the first coefficient draw that is not
# finite, of draws written into arrays, as nonfinite. 'progress' (fit_progress()) adds the progress
# report to the settings.
run_chain_entry <- function(data, settings, progress = NULL) {
  settings[names(progress)] <- progress
  out <- entry_step(.Call("bridge_chain_call", data, settings, PACKAGE = "Tarnwick"),
                    "the sampler")
  error <- attr(out, "error")
  if (!is.null(error)) fail("the sampler stopped early: %s", error)
  out$out_of_bounds <- attr(out, "out_of_bounds")
  out$nonfinite <- attr(out, "nonfinite")
  out
}

# The entry's settings of where a chain starts: a new chain runs 'burn'
# iterations before its first stored draw; a continued one (job$resume,
# its state) runs none, so that its draws are those that the chain it
# continues would have made next.
start_settings <- function(job, burn) {
  if (is.null(job$resume)) return(list(burn = as.integer(burn)))
  list(burn = 0L, resume = job$resume)
}

# The settings of a linear-model chain: `mixture` "triangles" or "normals",
# `chain` "original", "improved" or (normals) "collapsed" or "transport", and
# the entry's own arguments in `...` (niter, fast); the improved chains with
# the fast kernels that draw_policy() chose.
call_sampler <- function(mixture, job, burn, latent,
                         chain = if (identical(job$chain, "improved")) "improved" else "original",
                         ...) {
  settings <- list(family = "gaussian", mixture = mixture, chain = chain,
                   prior = prior_vector(job$prior), known = c(job$sig2, job$tau, job$alpha),
                   nsamp = job$nsamp, ortho = job$ortho, thin = job$thin,
                   keep_latent = job$keep_latent, build = job$build,
                   fast_kernels = isTRUE(job$fast_kernels), ...)
  targets <- draw_settings(job, latent)
  out <- run_chain_entry(list(y = job$y, X = job$X, setup = job$setup),
                         c(settings, start_settings(job, burn), targets), job$progress)
  chain_draws(out, latent, job, targets)
}

# The entry's chains as draws. Written into arrays (draw_settings()
# 'targets'), the coefficients and kept latent variables are there: in
# the fit's arrays, or in the chain's own, which come with the draws as
# $arrays. Else as the entry returned them, one column per stored draw;
# latent variables not kept come back as their last state only and are
# dropped. The state after the last draw, from which the chain can be
# continued, is $state.
chain_draws <- function(out, latent, job, targets, scalars = c("sig2", "tau", "alpha")) {
  draws <- if (length(targets)) {
    if (is.null(job$draw_arrays)) list(arrays = targets$draws)
  } else {
    c(list(beta = out$beta), if (isTRUE(job$keep_latent)) out[latent])
  }
  c(draws, out[c(scalars, "runtime", "out_of_bounds")],
    list(state = attr(out, "state"), nonfinite = out$nonfinite))
}

# job$chain "improved" runs the mixing chains (the joint draw of alpha and
# tau); the improved normal-mixture chain takes the fast coefficient draw
# itself when P > N, and there the collapsed scale step and the transport
# move of alpha and tau (collapsed_step(); the entry's chain "transport").
sample_triangles <- function(job) {
  call_sampler("triangles", job, job$burn + 1L, latent_names$triangles, niter = job$niter)
}

# With job$fast_draw (draw_policy()) the original chain draws the
# coefficients by the entry's O(N^2 P) algorithm instead of through the
# P x P Cholesky factor: the same chain in law, far cheaper when P > N (the
# stream of draws differs).
sample_normals <- function(job) {
  chain <- if (!identical(job$chain, "improved")) "original"
           else if (collapsed_step(job)) "transport" else "improved"
  call_sampler("normals", job, job$burn, latent_names$normals, chain = chain,
               fast = isTRUE(job$fast_draw))
}

# The latent variables each sampler reports, one per coefficient and draw.
latent_names <- list(triangles = c("u", "omega", "shape"), normals = "lambda")

# The logistic Gibbs sampler, one .Call: beta (and with keep_latent
# lambda) per coefficient, the intercept (zeros without one), tau and alpha
# per draw. Like the normal mixture it stores the state after burn + 1
# iterations first.
sample_logistic <- function(job) {
  prior <- job$prior
  settings <- list(family = "binomial", mixture = "normals",
                   prior = c(prior$nu_shape, prior$nu_rate, prior$alpha_a, prior$alpha_b),
                   known = c(job$tau, job$alpha), nsamp = job$nsamp,
                   intercept = job$intercept, fast = job$fast_draw, thin = job$thin,
                   keep_latent = job$keep_latent, build = job$build)
  targets <- draw_settings(job, latent_names$normals)
  out <- run_chain_entry(list(y = job$y, X = job$X, n = job$trials),
                         c(settings, start_settings(job, job$burn), targets), job$progress)
  chain_draws(out, latent_names$normals, job, targets, scalars = c("intercept", "tau", "alpha"))
}
