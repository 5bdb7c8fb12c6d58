# Calls a mixture-of-triangles entry with named arguments (`entry`: the
# original chain of bridge_regression or the mixing chain of
# bridge_regression_improved) and returns its outputs shaped as chains: beta, u, omega, shape as P x nsamp matrices,
# sig2, tau, alpha as vectors, and runtime. `fill` pre-fills the output
# arrays, whose content before the call must not matter. The console text
# is dropped unless quiet is FALSE.
triangles <- function(X, y, nsamp, burn = 0L, sig2_true = 0, tau_true = 0,
                      alpha_true = 0, ortho = FALSE, niter = 0L, use_hmc = FALSE,
                      sig2_shape = 2, sig2_scale = 1, nu_shape = 2, nu_rate = 2,
                      alpha_a = 1, alpha_b = 1, fill = 0, quiet = TRUE,
                      entry = "bridge_regression") {
  X <- as.matrix(X)
  P <- ncol(X)
  N <- nrow(X)
  call <- function() .C(entry,
    beta = rep(fill, P * nsamp), u = rep(fill, P * nsamp),
    omega = rep(fill, P * nsamp), shape = rep(fill, P * nsamp),
    sig2 = rep(fill, nsamp), tau = rep(fill, nsamp), alpha = rep(fill, nsamp),
    as.double(y), as.double(X),
    as.double(sig2_shape), as.double(sig2_scale), as.double(nu_shape),
    as.double(nu_rate), as.double(alpha_a), as.double(alpha_b),
    as.double(sig2_true), as.double(tau_true), as.double(alpha_true),
    as.integer(P), as.integer(N), as.integer(nsamp), as.integer(burn),
    runtime = fill, as.logical(ortho), as.integer(niter), as.logical(use_hmc),
    PACKAGE = "Tarnwick", NAOK = TRUE)
  if (quiet) capture.output(out <- call()) else out <- call()
  shape_chain <- function(v) matrix(v, nrow = P)
  list(beta = shape_chain(out$beta), u = shape_chain(out$u),
       omega = shape_chain(out$omega), shape = shape_chain(out$shape),
       sig2 = out$sig2, tau = out$tau, alpha = out$alpha, runtime = out$runtime)
}

# Runs expr and returns what it printed on the console as one string.
console_of <- function(expr) {
  paste0(paste(capture.output(invisible(force(expr))), collapse = "\n"), "\n")
}
