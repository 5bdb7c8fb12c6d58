# What the mode solvers share: the checked and standardised data, and one
# run of EM.

# Checks and converts everything but tau, shared by the mode and the path.
# The standardised data X, Y are kept undivided by sigma: coordinate
# descent takes sigma^2 into its penalty weight instead (mode_cd.R), and EM
# gets the data divided by sigma (run_em()).
mode_setup <- function(x, y, alpha, sig2, lambda_max, tol, max_iter, use_cg,
                       standardize, intercept, verbose, offset = NULL,
                       solver = "em") {
  solver <- check_choice(solver, c("cd", "em"), "solver")
  data <- matrix_design(x, y, intercept, offset)
  alpha <- check_real(alpha, "alpha", positive = TRUE)
  if (alpha > 2) fail("'alpha' must be in (0, 2], not %s", format(alpha))
  if (!is.null(sig2)) sig2 <- check_real(sig2, "sig2", positive = TRUE)
  if (!is_number(lambda_max) || lambda_max <= 0) {
    fail("'lambda_max' must be a single positive number (Inf keeps every coefficient)")
  }
  standardize <- check_flag(standardize, "standardize")
  design <- model_design(data, standardize)
  if (is.null(sig2)) sig2 <- ridge_sig2(design$x, design$y, data$N - data$intercept)
  if (max(abs(range(design$x)), abs(range(design$y))) / sqrt(sig2) > 1e150) {
    fail("'sig2' = %g is too small: the data divided by its square root overflow", sig2)
  }
  list(x = data$x, y = data$y, offset = data$offset, names = data$names,
       design = design,
       intercept = data$intercept, standardize = standardize,
       alpha = alpha, sig2 = sig2, solver = solver,
       X = design$x, Y = as.double(design$y),
       P = data$P, N = nrow(design$x), nobs = data$N,
       x_sd = mode_predictor_sds(data, design, standardize),
       lambda_max = as.double(lambda_max),
       tol = if (is.null(tol)) default_tol[[solver]] else check_real(tol, "tol", positive = TRUE),
       max_iter = if (is.null(max_iter)) default_max_iter[[solver]] else check_count(max_iter, "max_iter"),
       use_cg = check_flag(use_cg, "use_cg"),
       verbose = check_flag(verbose, "verbose"))
}

# One EM run on the standardised data; an error inside the entry ends it.
# The entry compares its ceiling with tau^2 times the ridge weight (the data
# being divided by sigma), so the ceiling on the ridge weight is handed over
# times tau^2: handed over as it stands, a large tau dropped every
# coefficient.
run_em <- function(setup, tau) {
  sigma <- sqrt(setup$sig2)
  X <- if (sigma == 1) setup$X else setup$X / sigma
  run <- with_console(
    entry_step(
      .Call("bridge_em_call", setup$Y / sigma, X, as.double(tau), setup$alpha,
            setup$lambda_max * tau^2, setup$tol, setup$max_iter, setup$use_cg,
            "lean", PACKAGE = "Tarnwick"),
      "EM"),
    show = setup$verbose)
  list(beta = run$value$beta, work = run$value$work)
}

# The standard deviations of the predictors (for plots on the standardised
# scale): the scales of a design standardised about the means, otherwise
# from the rows in one compiled pass, or from the statistics.
mode_predictor_sds <- function(data, design, standardize) {
  if (is.null(data$x)) return(data$x_sd)
  if (data$intercept && standardize) {
    return(stats::setNames(as.double(design$x_scale), data$names))
  }
  moments <- .Call("column_moments_call", data$x, TRUE, PACKAGE = "Tarnwick")
  stats::setNames(sqrt(moments$sumsq / (data$N - 1)), data$names)
}

# sigma^2 from the data, when none is given: the residual variance of the
# ridge fit to the standardised data whose penalty k minimises generalised
# cross-validation, RSS(k) / (n - df(k)) with df(k) = sum d_i^2 / (d_i^2 + k)
# over the singular values d of X and n the observations less one for the
# intercept. The d_i^2 and the coordinates of y along the left singular
# vectors come from the smaller of X'X and XX', reduced to tridiagonal form
# without forming its eigenvectors (ridge_spectrum_call).
ridge_sig2 <- function(X, Y, n) {
  s <- .Call("ridge_spectrum_call", X, as.double(Y), PACKAGE = "Tarnwick")
  keep <- s$values > max(s$values, 0) * 1e-12
  d2 <- s$values[keep]
  uy <- s$coords[keep]
  if (ncol(X) <= nrow(X)) uy <- uy / sqrt(d2)
  if (length(d2) == 0L) return(max(sum(Y^2) / max(n, 1), .Machine$double.xmin))
  yy <- sum(Y^2)
  fit <- function(log_k) {
    shrink <- d2 / (d2 + exp(log_k))
    rss <- max(yy - sum(uy^2 * shrink * (2 - shrink)), 0)
    df <- sum(shrink)
    c(gcv = if (n - df > 0.5) rss / (n - df)^2 else Inf, sig2 = rss / (n - df))
  }
  # A grid over twelve decades, then the minimum between its neighbours.
  grid <- log(max(d2)) + seq(-10, 2, by = 0.1) * log(10)
  values <- vapply(grid, function(g) fit(g)[["gcv"]], 0)
  best <- which.min(values)
  range <- grid[c(max(best - 1L, 1L), min(best + 1L, length(grid)))]
  log_k <- stats::optimize(function(g) fit(g)[["gcv"]], range, tol = 1e-6)$minimum
  estimate <- fit(log_k)[["sig2"]]
  if (!is.finite(estimate) || estimate <= 0) {
    fail("'sig2' cannot be estimated from these data (the fit is exact); give 'sig2'")
  }
  estimate
}

# Whether the mode asked for is the logistic one. The modes are those of
# the linear and the logistic model; another family is refused rather than
# fitted as the linear model.
mode_is_logistic <- function(family, caller) {
  family <- resolve_family(family)
  if (!family$name %in% c("gaussian", "binomial")) {
    fail("%s() finds the modes of gaussian() and binomial() only; for family = %s, bridge_reg() samples the posterior",
         caller, family$label)
  }
  family$name == "binomial"
}
