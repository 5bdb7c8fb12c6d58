# Oracles for the logistic sampler: the exact posterior integrated on a
# grid, and a random-walk Metropolis chain on it, written from the
# likelihood and the prior alone.

# The binomial log likelihood of the linear predictors in the columns of
# eta (one row per observation): sum y eta - n log(1 + exp(eta)).
binomial_loglik <- function(eta, y, n) {
  softplus <- pmax(eta, 0) + log1p(exp(-abs(eta)))
  colSums(y * eta - n * softplus)
}

# Gauss-Legendre nodes and weights on (a, b).
legendre_nodes <- function(a, b, n) {
  g <- gauss_legendre(n)
  list(b = a + (b - a) * g$x, w = (b - a) * g$w)
}

# Posterior expectations of functionals of (b0, beta, alpha) on a tensor
# grid: the intercept on Gauss-Legendre nodes around the glm estimate, every
# coefficient on nodes that crowd towards its cusp at 0, alpha (when the
# prior is a function of it) on (0, 1). log_prior(B, alpha) is the log prior
# of the coefficients in the rows of B. Returns the weighted mean of each
# column of functionals(grid), grid having columns b0, b1, ..., alpha.
logistic_grid <- function(x, y, n, log_prior, functionals, nodes = c(40, 50),
                          alpha_nodes = 0) {
  x <- as.matrix(x)
  g <- suppressWarnings(glm(cbind(y, n - y) ~ x, family = binomial()))
  est <- coef(g)
  se <- sqrt(diag(vcov(g)))
  axes <- list(legendre_nodes(est[1] - 8 * se[1], est[1] + 8 * se[1], nodes[1]))
  for (j in seq_len(ncol(x))) axes[[j + 1]] <- cusp_nodes(abs(est[j + 1]) + 8 * se[j + 1], nodes[2])
  if (alpha_nodes > 0) axes[[length(axes) + 1]] <- legendre_nodes(0, 1, alpha_nodes)
  grid <- as.matrix(expand.grid(lapply(axes, `[[`, "b")))
  w <- Reduce(`*`, expand.grid(lapply(axes, `[[`, "w")))
  colnames(grid) <- c(paste0("b", 0:ncol(x)), if (alpha_nodes > 0) "alpha")
  B <- grid[, 1 + seq_len(ncol(x)), drop = FALSE]
  eta <- x %*% t(B) + rep(grid[, 1], each = nrow(x))
  alpha <- if (alpha_nodes > 0) grid[, "alpha"] else NULL
  lp <- binomial_loglik(eta, y, n) + log_prior(B, alpha)
  p <- w * exp(lp - max(lp))
  p <- p / sum(p)
  colSums(functionals(grid) * p)
}

# Mean, sd and the fourth central moment of every column of the grid.
grid_moments <- function(x, y, n, log_prior, ...) {
  m1 <- logistic_grid(x, y, n, log_prior, function(g) g, ...)
  m2 <- logistic_grid(x, y, n, log_prior, function(g) g^2, ...)
  sd <- sqrt(m2 - m1^2)
  list(mean = m1, sd = sd)
}

# Random-walk Metropolis on (b0, beta) under the binomial likelihood and a
# log prior of beta, with Gaussian proposals of covariance scale^2 S.
rw_metropolis <- function(x, y, n, log_prior, start, S, iterations, scale) {
  d <- length(start)
  root <- t(chol(S)) * scale
  X1 <- cbind(1, x)
  target <- function(b) sum(y * (X1 %*% b) - n * log1p(exp(X1 %*% b))) + log_prior(b[-1])
  out <- matrix(NA_real_, iterations, d)
  b <- start
  lb <- target(b)
  noise <- matrix(rnorm(iterations * d), d)
  u <- log(runif(iterations))
  for (i in seq_len(iterations)) {
    proposal <- b + drop(root %*% noise[, i])
    lp <- target(proposal)
    if (u[i] < lp - lb) {
      b <- proposal
      lb <- lp
    }
    out[i, ] <- b
  }
  out
}

# The logistic entry on one stream, as bridge_reg calls it (the design
# given as it is): draws of the intercept, the coefficients, tau and alpha.
logistic_chain <- function(x, y, n, nsamp, burn, tau = 0, alpha = 0, fast = FALSE,
                           intercept = TRUE, prior = bridge_prior()) {
  x <- as.matrix(x)
  P <- ncol(x)
  N <- nrow(x)
  out <- NULL
  console <- capture.output(out <- .C("bridge_reg_logistic", beta = double(P * nsamp), intercept = double(nsamp),
            lambda = double(P * nsamp), tau = double(nsamp), alpha = double(nsamp),
            as.double(y), as.double(n), as.double(x), prior$nu_shape, prior$nu_rate,
            prior$alpha_a, prior$alpha_b, as.double(tau), as.double(alpha),
            as.integer(P), as.integer(N), as.integer(nsamp), as.integer(burn),
            runtime = 0, intercept, fast, PACKAGE = "Tarnwick"))
  list(b = cbind(out$intercept, matrix(out$beta, nsamp, P, byrow = TRUE)),
       lambda = matrix(out$lambda, nsamp, P, byrow = TRUE), tau = out$tau,
       alpha = out$alpha, console = console)
}
