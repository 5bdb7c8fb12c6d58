# The posterior mode of a logistic bridge regression, alone and over a
# grid of tau: proximal Newton around the weighted coordinate descent
# (bridge_logistic_path_call). The objective is the negative log-likelihood
# plus sum_j |b_j / tau|^alpha on the standardised predictors, with an
# unpenalised intercept; at alpha = 1 it is N times glmnet's binomial
# objective with lambda = 1 / (N tau).

# Checks and converts everything but tau.
logistic_setup <- function(x, y, alpha, tol, max_iter, standardize, intercept, offset) {
  if (!is.null(offset)) fail("'offset' is not supported by the logistic mode")
  if (!isTRUE(intercept)) fail("the logistic mode always fits an intercept")
  if (inherits(x, "bridge_suffstat")) {
    fail("the logistic mode needs the observations themselves, not sufficient statistics")
  }
  counts <- binomial_counts(y, "'y'")
  checked <- check_xy(x, counts[, 1L])
  trials <- rowSums(counts)
  if (anyNA(counts) || any(trials <= 0)) {
    fail("'y' must hold at least one trial, and no missing value, in every row")
  }
  alpha <- check_real(alpha, "alpha", positive = TRUE)
  if (alpha > 2) fail("'alpha' must be in (0, 2], not %s", format(alpha))
  standardize <- check_flag(standardize, "standardize")
  design <- standardise(checked$x, counts[, 1L] / trials, standardize, TRUE)
  list(x = checked$x, y = counts, names = colnames(checked$x), design = design,
       intercept = TRUE, standardize = standardize, alpha = alpha, solver = "cd",
       family = "binomial", X = design$x, proportion = counts[, 1L] / trials,
       trials = as.double(trials), P = ncol(checked$x), N = nrow(checked$x),
       nobs = nrow(checked$x), offset = NULL,
       x_sd = stats::setNames(sqrt(.Call("column_moments_call", checked$x, TRUE,
                                         PACKAGE = "Tarnwick")$sumsq / (nrow(checked$x) - 1)),
                              colnames(checked$x)),
       tol = if (is.null(tol)) default_tol[["cd"]] else check_real(tol, "tol", positive = TRUE),
       max_iter = if (is.null(max_iter)) default_max_iter[["cd"]] else check_count(max_iter, "max_iter"))
}

# The largest tau at which every coefficient is zero, for alpha <= 1: the
# intercept-only fit's gradient x_j'(y - p) against the zero bound of each
# coordinate at its curvature (as zero_tau() does for the linear model).
logistic_zero_tau <- function(setup, alpha = setup$alpha) {
  if (alpha > 1) return(NA_real_)
  p <- sum(setup$trials * setup$proportion) / sum(setup$trials)
  gradient <- abs(drop(crossprod(setup$X, setup$trials * (setup$proportion - p))))
  curvature <- colSums(setup$X^2 * setup$trials) * p * (1 - p)
  lambda <- if (alpha == 1) gradient else {
    z <- gradient / curvature
    curvature / (2 * (1 - alpha)) * (2 * (1 - alpha) * z / (2 - alpha))^(2 - alpha)
  }
  top <- max(lambda[curvature > 0], 0) * (1 + 1e-10)
  if (!is.finite(top) || top <= 0) return(NA_real_)
  tau <- top^(-1 / alpha)
  if (!is.finite(tau) || tau <= 0) too_small_alpha(alpha, top)
  tau
}

# The default grid: from where every coefficient is zero (alpha <= 1; for
# alpha > 1 from tau = 1e-3) over four orders of magnitude of the penalty
# weight tau^(-alpha).
logistic_tau_grid <- function(setup, ntau) {
  top <- logistic_zero_tau(setup)
  if (!is.finite(top)) top <- 1e-3
  exp(seq(log(top), log(top) + log(1e4) / setup$alpha, length.out = ntau))
}

# The modes at the values of tau (increasing), warm-started along them.
run_logistic <- function(setup, tau, alpha = setup$alpha, start = NULL, warn = TRUE) {
  max_pass <- as.integer(min(setup$max_iter, .Machine$integer.max))
  fit <- entry_step(.Call("bridge_logistic_path_call", setup$X, setup$proportion, setup$trials,
                          tau^(-alpha), alpha, setup$tol, max_pass, 100L,
                          if (is.null(start)) NULL else as.double(start),
                          PACKAGE = "Tarnwick"),
                    "coordinate descent")
  if (warn && !all(fit$converged)) {
    warning(sprintf("the logistic mode did not converge within %d sweeps and 100 Newton steps at %d of %d values of tau",
                    max_pass, sum(!fit$converged), length(tau)), call. = FALSE)
  }
  fit
}

# The coefficients of a run on the original scale: a row of the intercept
# and one per predictor, one column per value of tau.
logistic_original <- function(setup, fit) {
  beta <- fit$beta / setup$design$x_scale
  intercept <- fit$intercept - drop(crossprod(beta, setup$design$x_center))
  list(beta = beta, intercept = intercept)
}

# The mode at one tau, approached along 20 values of tau from
# logistic_tau_grid()'s first, as on a path.
logistic_mode <- function(setup, tau) {
  top <- logistic_tau_grid(setup, 2L)[1L]
  grid <- if (tau > top) exp(seq(log(top), log(tau), length.out = 20L)) else tau
  grid[length(grid)] <- tau
  fit <- run_logistic(setup, grid)
  last <- length(grid)
  list(fit = lapply(fit[c("beta", "intercept", "objective")], function(v) {
         if (is.matrix(v)) v[, last, drop = FALSE] else v[last]
       }),
       work = sum(fit$passes))
}
