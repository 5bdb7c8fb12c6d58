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

# The entry's chains as draws: one row per stored draw. Latent variables
# not kept come back as their last state only and are dropped.
chain_draws <- function(out, latent, job) {
  draws <- list(beta = t(out$beta))
  if (isTRUE(job$keep_latent)) {
    for (name in latent) draws[[name]] <- t(out[[name]])
  }
  c(draws, list(sig2 = out$sig2, tau = out$tau, alpha = out$alpha, runtime = out$runtime))
}

sample_triangles <- function(job) {
  if (identical(job$chain, "improved")) return(sample_triangles_improved(job))
  out <- call_sampler("bridge_regression_call", job, job$burn + 1L, job$niter)
  chain_draws(out, latent_names$triangles, job)
}

# job$chain "improved" calls the host entries of the mixing chains (the
# joint draw of alpha and tau); the improved normal-mixture entry takes the
# fast coefficient draw itself when P > N. They have no .Call twins yet.
sample_triangles_improved <- function(job) {
  P <- job$P
  n <- job$nsamp
  out <- .C("bridge_regression_improved",
            beta = double(P * n), u = double(P * n), omega = double(P * n),
            shape = double(P * n), sig2 = double(n), tau = double(n),
            alpha = double(n), y = job$y, X = job$X,
            sig2_shape = job$prior$sig2_shape, sig2_scale = job$prior$sig2_scale,
            nu_shape = job$prior$nu_shape, nu_rate = job$prior$nu_rate,
            alpha_a = job$prior$alpha_a, alpha_b = job$prior$alpha_b,
            sig2_true = job$sig2, tau_true = job$tau, alpha_true = job$alpha,
            P = P, N = job$N, nsamp = n, burn = job$burn + 1L,
            runtime = 0, ortho = job$ortho, niter = job$niter, use_hmc = FALSE,
            PACKAGE = "Tarnwick")
  list(beta = matrix(out$beta, n, P, byrow = TRUE),
       u = matrix(out$u, n, P, byrow = TRUE),
       omega = matrix(out$omega, n, P, byrow = TRUE),
       shape = matrix(out$shape, n, P, byrow = TRUE),
       sig2 = out$sig2, tau = out$tau, alpha = out$alpha,
       runtime = out$runtime)
}

# With job$fast_draw the coefficients are drawn by the entry's O(N^2 P)
# algorithm instead of through the P x P Cholesky factor: the same chain
# in law, far cheaper when P > N (the stream of draws differs).
sample_normals <- function(job) {
  if (identical(job$chain, "improved")) return(sample_normals_improved(job))
  out <- call_sampler("bridge_reg_stable_call", job, job$burn, isTRUE(job$fast_draw))
  chain_draws(out, latent_names$normals, job)
}

sample_normals_improved <- function(job) {
  P <- job$P
  n <- job$nsamp
  out <- .C("bridge_reg_stable_improved",
            beta = double(P * n), lambda = double(P * n), sig2 = double(n),
            tau = double(n), alpha = double(n), y = job$y, X = job$X,
            sig2_shape = job$prior$sig2_shape, sig2_scale = job$prior$sig2_scale,
            nu_shape = job$prior$nu_shape, nu_rate = job$prior$nu_rate,
            alpha_a = job$prior$alpha_a, alpha_b = job$prior$alpha_b,
            sig2_true = job$sig2, tau_true = job$tau, alpha_true = job$alpha,
            P = P, N = job$N, nsamp = n, burn = job$burn,
            runtime = 0, ortho = job$ortho,
            PACKAGE = "Tarnwick")
  list(beta = matrix(out$beta, n, P, byrow = TRUE),
       lambda = matrix(out$lambda, n, P, byrow = TRUE),
       sig2 = out$sig2, tau = out$tau, alpha = out$alpha,
       runtime = out$runtime)
}

# The latent variables each sampler reports, one per coefficient and draw.
latent_names <- list(triangles = c("u", "omega", "shape"), normals = "lambda")
