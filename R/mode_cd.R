# The posterior mode by coordinate descent, and what both mode solvers
# share: the objective and the tau at which every coefficient is zero.

# The tolerances of the two solvers when the caller gives none: EM's on
# the change of the coefficients; coordinate descent's on the largest
# curvature-weighted squared change of a coefficient in a sweep, relative
# to the sum of squares of the centred response, which is glmnet's rule
# and default.
default_tol <- c(cd = 1e-7, em = 1e-9)
# And their limits: EM iterations, or sweeps at each tau (glmnet's maxit).
default_max_iter <- c(cd = 1e5, em = 1000)

# The objective at the coefficients beta (one column per value of tau), on
# the standardised data:
#   |Y - X b|^2 / (2 sig2) + sum_j |b_j / tau|^alpha.
mode_objective <- function(setup, beta, tau) {
  beta <- matrix(beta, nrow = setup$P)
  residual <- setup$Y - setup$X %*% beta
  penalty <- colSums(abs(sweep(beta, 2L, tau, "/"))^setup$alpha)
  colSums(residual^2) / (2 * setup$sig2) + penalty
}

# The smallest tau at which b = 0 is a coordinate-wise minimum, so that the
# whole solution is 0 there and below (alpha <= 1; NA for alpha > 1, where
# only an infinite penalty weight zeroes a coefficient). One coordinate
# with curvature c and least squares z (on the data divided by sigma) is
# held at 0 by the penalty weight lambda = tau^(-alpha) while
#   |z| <= z_t = b_t (2 - alpha) / (2 (1 - alpha)),  b_t = (2 lambda (1 - alpha) / c)^(1 / (2 - alpha)),
# that is while lambda >= c / (2 (1 - alpha)) (2 (1 - alpha) |z| / (2 - alpha))^(2 - alpha);
# for the lasso while lambda >= |x'y|.
# At a tiny alpha the penalty counts the non-zero coefficients, and the
# tau below which all of them are zero, top^(-1/alpha), lies beyond the
# doubles: refused by name rather than left to fail in the grid.
too_small_alpha <- function(alpha, top) {
  fail("'alpha' = %s is too small for a mode: the tau below which every coefficient is zero, %s^(-1/alpha), lies beyond the range of doubles; use a larger alpha (0.01 or more)",
       format(alpha), format(signif(top, 3)))
}

zero_tau <- function(setup, alpha = setup$alpha) {
  a <- alpha
  if (a > 1) return(NA_real_)
  correlation <- abs(drop(crossprod(setup$X, setup$Y))) / setup$sig2
  curvature <- colSums(setup$X^2) / setup$sig2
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
  tau <- top^(-1 / a)
  if (!is.finite(tau) || tau <= 0) too_small_alpha(a, top)
  tau
}

# The modes at the values of tau (increasing) by one pathwise coordinate
# descent, each started from the one before and the first from start
# (zeros when NULL). The solver works on the data undivided by sigma, with
# the penalty weight sig2 tau^(-alpha) and the objective sig2 times ours.
# A point that runs out of sweeps before meeting the tolerance is reported.
run_cd <- function(setup, tau, alpha = setup$alpha, start = NULL, warn = TRUE) {
  lambda <- setup$sig2 * tau^(-alpha)
  max_pass <- as.integer(min(setup$max_iter, .Machine$integer.max))
  if (!is.null(start)) start <- as.double(start)
  fit <- entry_step(.Call("bridge_path_call", setup$X, setup$Y, lambda, alpha, setup$tol,
                          max_pass, NULL, start, PACKAGE = "Tarnwick"),
                    "coordinate descent")
  if (warn && !all(fit$converged)) {
    warning(sprintf("coordinate descent reached max_iter = %d sweeps before the tolerance at %d of %d values of tau",
                    max_pass, sum(!fit$converged), length(tau)), call. = FALSE)
  }
  list(beta = fit$beta, objective = fit$objective / setup$sig2, work = fit$passes,
       converged = fit$converged)
}

# The last point of a run, as cd_mode() returns it.
last_point <- function(fit) {
  last <- length(fit$objective)
  list(beta = fit$beta[, last], objective = fit$objective[last], work = sum(fit$work),
       converged = fit$converged[last])
}

# The tau from which a single mode is approached: where every coefficient
# is zero for alpha <= 1, otherwise the top of the default grid.
approach_tau <- function(setup, alpha = setup$alpha) {
  top <- zero_tau(setup, alpha)
  if (is.finite(top)) top else default_tau_grid(setup, 2L, alpha)[1L]
}

# For alpha >= 1, where the objective F is convex, the duality gap F(b) -
# D(theta) at the scaled residual theta = (Y - X b) / sigma bounds how far
# F(b) is above the minimum. With g(b) = lambda |b|^alpha (lambda =
# tau^(-alpha)) and g* its conjugate,
#   D(theta) = |y|^2 / 2 - |y - theta|^2 / 2 - sum_j g*(x_j'theta)
# on the data divided by sigma; g*(u) = (alpha - 1) lambda (|u| / (alpha lambda))^(alpha / (alpha - 1))
# for alpha > 1, and for the lasso 0 where |u| <= lambda, so that theta is
# first shrunk into that box.
duality_gap <- function(setup, beta, tau, alpha = setup$alpha) {
  sigma <- sqrt(setup$sig2)
  theta <- drop(setup$Y - setup$X %*% beta) / sigma
  u <- abs(drop(crossprod(setup$X, theta))) / sigma
  lambda <- tau^(-alpha)
  conjugate <- if (alpha == 1) {
    theta <- theta * min(1, lambda / max(u, 0))
    0
  } else {
    sum((alpha - 1) * lambda * (u / (alpha * lambda))^(alpha / (alpha - 1)))
  }
  y <- setup$Y / sigma
  dual <- sum(y^2) / 2 - sum((y - theta)^2) / 2 - conjugate
  mode_objective(setup, beta, tau) - dual
}

# The mode at one tau by coordinate descent, approached along 20 values of
# tau from approach_tau() with warm starts, as on a path: from zero a weak
# penalty on a wide design takes many more sweeps to reach the same point.
# For alpha >= 1 the sweeps then go on, each round at a thousandth of the
# tolerance before, until the duality gap is at most 1e-10 of the
# objective: near an exact fit the sweeps' rule stops well short of it.
# For alpha < 1, where the objective has many local minima, a second
# approach starts from the lasso's solution at the same tau (a convex
# problem, solved exactly) and lowers alpha to its value in 10 steps, each
# started from the one before; the lower of the two minima is returned.
cd_mode <- function(setup, tau) {
  along_tau <- function(alpha) {
    top <- approach_tau(setup, alpha)
    grid <- if (is.finite(top) && tau > top) exp(seq(log(top), log(tau), length.out = 20L)) else tau
    grid[length(grid)] <- tau
    run_cd(setup, grid, alpha, warn = FALSE)
  }
  best <- last_point(along_tau(setup$alpha))
  if (setup$alpha >= 1) {
    tol <- setup$tol
    for (round in 1:6) {
      if (duality_gap(setup, best$beta, tau) <= 1e-10 * abs(best$objective)) break
      tol <- tol / 1000
      polish <- run_cd(utils::modifyList(setup, list(tol = tol)), tau, start = best$beta,
                       warn = FALSE)
      work <- best$work
      best <- last_point(polish)
      best$work <- best$work + work
    }
  } else {
    lasso <- last_point(along_tau(1))
    alphas <- seq(1, setup$alpha, length.out = 11L)[-1L]
    point <- lasso
    work <- lasso$work
    for (a in alphas) {
      point <- last_point(run_cd(setup, tau, a, start = point$beta, warn = FALSE))
      work <- work + point$work
    }
    best$work <- best$work + work
    if (point$objective < best$objective) best[c("beta", "objective", "converged")] <-
      point[c("beta", "objective", "converged")]
  }
  if (!best$converged) {
    warning(sprintf("coordinate descent reached max_iter = %d sweeps before the tolerance",
                    setup$max_iter), call. = FALSE)
  }
  best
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
