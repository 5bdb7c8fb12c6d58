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

# How the entry builds its model from the design (ModelBuild in
# src/model/bridge_regression.h): "wide" (no decomposition, no P x P
# matrix) where the coefficient draws read only the rows: the fast one
# for P > N (the normal mixture, improved or original, and the logistic
# sampler when they take it) and the coordinate sweeps of the improved
# triangle chain for P > N, which then run from the rows and their
# residual; else "lean" (the design read in place). The original triangle
# chain sweeps in rotated coordinates, the orthogonal one with X'X, so
# they stay lean.
model_build <- function(job) {
  wide_sweep <- identical(job$method, "triangles") && identical(job$chain, "improved") &&
    !isTRUE(job$ortho) && job$P > job$N
  if ((identical(job$method, "normals") && isTRUE(job$fast_draw)) || wide_sweep) "wide" else "lean"
}

# Runs a sampler entry; an error raised inside it ends the chain.
call_sampler <- function(entry, job, burn, ...) {
  entry_step(
    .Call(entry, job$y, job$X, prior_vector(job$prior), c(job$sig2, job$tau, job$alpha),
          job$nsamp, burn, job$ortho, ..., job$thin, job$keep_latent, model_build(job),
          PACKAGE = "Tarnwick"),
    "the sampler")
}

# The entry's chains as draws: one row per stored draw. Latent variables
# not kept come back as their last state only and are dropped.
chain_draws <- function(out, latent, job, scalars = c("sig2", "tau", "alpha")) {
  draws <- list(beta = t(out$beta))
  if (isTRUE(job$keep_latent)) {
    for (name in latent) draws[[name]] <- t(out[[name]])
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

# With job$fast_draw the original chain draws the coefficients by the
# entry's O(N^2 P) algorithm instead of through the P x P Cholesky factor:
# the same chain in law, far cheaper when P > N (the stream of draws
# differs).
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
