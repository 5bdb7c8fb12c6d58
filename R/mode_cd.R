# The posterior mode by coordinate descent, and what both mode solvers
# share: the objective and the tau at which every coefficient is zero.

# The tolerances of the two solvers when the caller gives none: EM's on
# the change of the coefficients, coordinate descent's on the relative
# decrease of the objective in a sweep.
default_tol <- c(cd = 1e-7, em = 1e-9)

# The objective on the standardised data divided by sigma, at the
# coefficients beta (one column per value of tau):
#   |Y - X b|^2 / 2 + sum_j |b_j / tau|^alpha.
mode_objective <- function(setup, beta, tau) {
  beta <- matrix(beta, nrow = setup$P)
  residual <- setup$Y - setup$X %*% beta
  penalty <- colSums(abs(sweep(beta, 2L, tau, "/"))^setup$alpha)
  colSums(residual^2) / 2 + penalty
}

# The smallest tau at which b = 0 is a coordinate-wise minimum, so that the
# whole solution is 0 there and below (alpha <= 1; NA for alpha > 1, where
# only an infinite penalty weight zeroes a coefficient). One coordinate
# with curvature c and least squares z is held at 0 by the penalty weight
# lambda = tau^(-alpha) while
#   |z| <= z_t = b_t (2 - alpha) / (2 (1 - alpha)),  b_t = (2 lambda (1 - alpha) / c)^(1 / (2 - alpha)),
# that is while lambda >= c / (2 (1 - alpha)) (2 (1 - alpha) |z| / (2 - alpha))^(2 - alpha);
# for the lasso while lambda >= |x'y|.
zero_tau <- function(setup) {
  a <- setup$alpha
  if (a > 1) return(NA_real_)
  correlation <- abs(drop(crossprod(setup$X, setup$Y)))
  curvature <- colSums(setup$X^2)
  lambda <- if (a == 1) {
    correlation
  } else {
    z <- correlation / curvature
    curvature / (2 * (1 - a)) * (2 * (1 - a) * z / (2 - a))^(2 - a)
  }
  # A hair above the bound, so that rounding in the solver's own
  # arithmetic cannot leave a coefficient non-zero there.
  top <- max(lambda[curvature > 0], 0) * (1 + 1e-10)
  if (!is.finite(top) || top <= 0) return(NA_real_)
  top^(-1 / a)
}

# The modes at the values of tau (increasing) by one pathwise coordinate
# descent, each started from the one before and the first from zero.
# A point that runs out of sweeps before meeting the tolerance is reported.
run_cd <- function(setup, tau) {
  lambda <- tau^(-setup$alpha)
  max_pass <- as.integer(min(setup$max_iter, .Machine$integer.max))
  fit <- entry_step(.Call("bridge_cd_path", setup$X, setup$Y, lambda, setup$alpha, setup$tol,
                          max_pass, NULL, PACKAGE = "Tarnwick"),
                    "coordinate descent")
  if (!all(fit$converged)) {
    warning(sprintf("coordinate descent reached max_iter = %d sweeps before the tolerance at %d of %d values of tau",
                    max_pass, sum(!fit$converged), length(tau)), call. = FALSE)
  }
  list(beta = fit$beta, objective = fit$objective, work = fit$passes)
}

# The mode at one tau by coordinate descent. The objective is convex for
# alpha >= 1, and the solution is found from zero. For alpha < 1 it is
# reached along 20 values of tau from the one that zeroes every
# coefficient, each started from the one before, as on a path.
cd_mode <- function(setup, tau) {
  grid <- tau
  top <- zero_tau(setup)
  if (setup$alpha < 1 && is.finite(top) && tau > top) {
    grid <- exp(seq(log(top), log(tau), length.out = 20L))
    grid[20L] <- tau
  }
  fit <- run_cd(setup, grid)
  last <- length(grid)
  list(beta = fit$beta[, last], objective = fit$objective[last], work = sum(fit$work))
}

# The modes along the grid by the chosen solver.
solve_modes <- function(setup, tau) {
  if (setup$solver == "cd" && setup$max_iter > 0) return(run_cd(setup, tau))
  modes <- lapply(tau, function(t) run_em(setup, t))
  beta <- vapply(modes, function(m) m$beta, double(setup$P))
  beta <- matrix(beta, nrow = setup$P)
  list(beta = beta, objective = mode_objective(setup, beta, tau),
       work = vapply(modes, function(m) m$work, 0L))
}
