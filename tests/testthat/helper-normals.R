# Runs the normal-mixture sampler through its entry (`entry`: the Cholesky
# draw of bridge_reg_stable, the fast draw of bridge_reg_stable_fast, or
# the mixing chain of bridge_reg_stable_improved).
# Priors default to the values of the oracle tests; known values are 0
# (sampled) unless given.
# `fill` pre-fills the output arrays, whose content before the call must not
# matter. Returns the chain as matrices (one row per stored sample) and
# vectors, with the console text of the call.
stable_chain <- function(X, y, nsamp, burn, ortho = FALSE,
                         sig2_true = 0, tau_true = 0, alpha_true = 0,
                         sig2_shape = 1, sig2_scale = 1, nu_shape = 2, nu_rate = 2,
                         alpha_a = 1, alpha_b = 1, fill = 0, entry = "bridge_reg_stable") {
  X <- as.matrix(X)
  P <- ncol(X)
  N <- nrow(X)
  console <- capture.output(
    out <- .C(entry,
              beta = rep(fill, P * nsamp), lambda = rep(fill, P * nsamp),
              sig2 = rep(fill, nsamp), tau = rep(fill, nsamp), alpha = rep(fill, nsamp),
              as.double(y), as.double(X),
              as.double(sig2_shape), as.double(sig2_scale),
              as.double(nu_shape), as.double(nu_rate),
              as.double(alpha_a), as.double(alpha_b),
              as.double(sig2_true), as.double(tau_true), as.double(alpha_true),
              as.integer(P), as.integer(N), as.integer(nsamp), as.integer(burn),
              runtime = fill, as.logical(ortho),
              PACKAGE = "Tarnwick", NAOK = TRUE))
  list(beta = matrix(out$beta, nsamp, P, byrow = TRUE),
       lambda = matrix(out$lambda, nsamp, P, byrow = TRUE),
       sig2 = out$sig2, tau = out$tau, alpha = out$alpha,
       runtime = out$runtime, console = console)
}

# Two orthogonal columns of unequal length, and a response: the
# coordinate-wise draw of the orthogonal driver is exact only for such a design.
orthogonal_design <- function() {
  x1 <- c(1, 2, -1, 0.5, 1, -2, 0.5, 1)
  z <- c(0.3, -1, 0.8, 1.5, -0.2, 0.4, -1.2, 0.6)
  X <- cbind(x1, 0.6 * (z - sum(z * x1) / sum(x1^2) * x1))
  list(X = X, y = drop(X %*% c(0.5, -0.8)) + c(-0.4, 0.5, 0.3, -0.6, 0.2, 0.1, -0.3, 0.4))
}
