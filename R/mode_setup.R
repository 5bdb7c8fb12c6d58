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
  sig2 <- check_real(sig2, "sig2", positive = TRUE)
  if (!is_number(lambda_max) || lambda_max <= 0) {
    fail("'lambda_max' must be a single positive number (Inf keeps every coefficient)")
  }
  standardize <- check_flag(standardize, "standardize")
  design <- model_design(data, standardize)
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
      .Call("bridge_EM_call", setup$Y / sigma, X, as.double(tau), setup$alpha,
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
