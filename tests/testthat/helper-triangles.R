# Calls the mixture-of-triangles entry with named arguments and returns its
# outputs shaped as chains: beta, u, omega, shape as P x nsamp matrices,
# sig2, tau, alpha as vectors, and runtime. `fill` pre-fills the output
# arrays, whose content before the call must not matter. The console text
# is dropped unless quiet is FALSE.
triangles <- function(X, y, nsamp, burn = 0L, sig2_true = 0, tau_true = 0,
                      alpha_true = 0, ortho = FALSE, niter = 0L, use_hmc = FALSE,
                      sig2_shape = 2, sig2_scale = 1, nu_shape = 2, nu_rate = 2,
                      alpha_a = 1, alpha_b = 1, fill = 0, quiet = TRUE) {
  X <- as.matrix(X)
  P <- ncol(X)
  N <- nrow(X)
  call <- function() .C("bridge_regression",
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

# Mean of a chain, its Monte Carlo standard error, its standard deviation
# and the standard error of that, all with effective sample sizes from coda.
chain_summary <- function(x) {
  ess <- function(v) as.numeric(coda::effectiveSize(v))
  m <- mean(x)
  s <- sd(x)
  d2 <- (x - m)^2
  c(mean = m, se = s / sqrt(ess(x)), sd = s,
    sd_se = sd(d2) / sqrt(ess(d2)) / (2 * s))
}

# Posterior moments of the coefficients under the bridge prior with sigma^2,
# tau and alpha known, by numerical integration (one or two coefficients):
# p(b | y) proportional to exp(-|y - X b|^2 / (2 sigma^2) - sum |b_j / tau|^alpha).
bridge_moments <- function(X, y, sig2, tau, alpha) {
  X <- as.matrix(X)
  y <- as.vector(y)
  logpost <- function(B) {   # B: one coefficient vector per column
    -colSums((y - X %*% B)^2) / (2 * sig2) - colSums(abs(B / tau)^alpha)
  }
  # Both halves of every axis, so that the kink at 0 is an end point.
  halves <- function(f) integrate(f, -Inf, 0, rel.tol = 1e-9)$value +
    integrate(f, 0, Inf, rel.tol = 1e-9)$value
  shift <- max(logpost(matrix(qr.solve(X, y), ncol = 1)), logpost(matrix(0, ncol(X), 1)))
  if (ncol(X) == 1) {
    m <- function(k) halves(function(b) b^k * exp(logpost(matrix(b, 1)) - shift))
  } else {
    m <- function(k) sapply(1:2, function(j) halves(function(b2) sapply(b2, function(v)
      halves(function(b1) {
        B <- rbind(b1, v)
        B[j, ]^k * exp(logpost(B) - shift)
      }))))
  }
  z <- m(0)
  mu <- m(1) / z
  list(mean = mu, sd = sqrt(m(2) / z - mu^2))
}
