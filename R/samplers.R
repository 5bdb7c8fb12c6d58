# The two Gibbs samplers, one .C call each. A job holds the checked and
# converted arguments; every array handed over has the length that the
# entry's counts give it.
#
# The entries count burn-in differently: the triangle sampler stores the
# state after 'burn' iterations as its first draw, the normal-mixture sampler
# the state after 'burn' + 1. Both are called so that the first stored draw
# follows burn + 1 iterations, that is 'burn' discarded draws.

#
# job$chain "improved" calls the entries of the mixing chains (the joint
# draw of alpha and tau), which take the same arguments; the improved
# normal-mixture entry takes the fast coefficient draw itself when P > N.

sample_triangles <- function(job) {
  P <- job$P
  n <- job$nsamp
  out <- .C(if (identical(job$chain, "improved")) "bridge_regression_improved" else "bridge_regression",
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
  P <- job$P
  n <- job$nsamp
  entry <- if (identical(job$chain, "improved")) "bridge_reg_stable_improved"
           else if (isTRUE(job$fast_draw)) "bridge_reg_stable_fast" else "bridge_reg_stable"
  out <- .C(entry,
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
