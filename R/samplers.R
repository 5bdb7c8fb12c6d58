# The two Gibbs samplers, one .Call each. A job holds the checked and
# converted arguments; the entries read y and the design matrix X in place
# and return the chains in vectors that the samplers wrote directly.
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

# Runs a sampler entry; an error raised inside it ends the chain.
call_sampler <- function(entry, job, burn, ...) {
  entry_step(
    .Call(entry, job$y, job$X, prior_vector(job$prior), c(job$sig2, job$tau, job$alpha),
          job$nsamp, burn, job$ortho, ..., job$thin, job$keep_latent, job$build,
          PACKAGE = "Tarnwick"),
    "the sampler")
}

# The entry's chains as draws, as the entry wrote them: one column per
# stored draw (collect_draws() reads them so, without a transposed copy).
# Latent variables not kept come back as their last state only and are
# dropped.
chain_draws <- function(out, latent, job, scalars = c("sig2", "tau", "alpha")) {
  draws <- list(beta = out$beta)
  if (isTRUE(job$keep_latent)) {
    for (name in latent) draws[[name]] <- out[[name]]
  }
  c(draws, out[c(scalars, "runtime")])
}

# job$chain "improved" runs the mixing chains (the joint draw of alpha and
# tau); the improved normal-mixture entry takes the fast coefficient draw
# itself when P > N, and there the collapsed scale step (collapsed_step()).
sample_triangles <- function(job) {
  entry <- if (identical(job$chain, "improved")) "bridge_regression_improved_call"
           else "bridge_regression_call"
  out <- call_sampler(entry, job, job$burn + 1L, job$niter)
  chain_draws(out, latent_names$triangles, job)
}

# With job$fast_draw (draw_policy()) the original chain draws the
# coefficients by the entry's O(N^2 P) algorithm instead of through the
# P x P Cholesky factor: the same chain in law, far cheaper when P > N (the
# stream of draws differs).
sample_normals <- function(job) {
  out <- if (identical(job$chain, "improved")) {
    call_sampler(if (collapsed_step(job)) "bridge_reg_stable_collapsed_call"
                 else "bridge_reg_stable_improved_call", job, job$burn)
  } else {
    call_sampler("bridge_reg_stable_call", job, job$burn, isTRUE(job$fast_draw))
  }
  chain_draws(out, latent_names$normals, job)
}

# The latent variables each sampler reports, one per coefficient and draw.
latent_names <- list(triangles = c("u", "omega", "shape"), normals = "lambda")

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
          job$build, PACKAGE = "Tarnwick"),
    "the sampler")
  chain_draws(out, latent_names$normals, job, scalars = c("intercept", "tau", "alpha"))
}
