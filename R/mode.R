# The posterior mode, alone and over a grid of tau, by coordinate descent
# (mode_cd.R) or EM.

#' Posterior mode of a bridge regression
#'
#' Finds the mode of the bridge posterior for given \eqn{\tau}{tau},
#' \eqn{\alpha}{alpha} and \eqn{\sigma^2}{sigma^2}, that is the minimiser of
#' \deqn{\frac{1}{2\sigma^2}\|y - X\beta\|^2 + \sum_j |\beta_j/\tau|^\alpha,}{|y - X b|^2 / (2 sigma^2) + sum_j |b_j/tau|^alpha,}
#' by coordinate descent (the default) or by EM. Intercept and scaling
#' work as in \code{\link{bridge_reg}}: \eqn{\tau}{tau} refers to the
#' coefficients of the standardised predictors, the result to the original
#' scale.
#'
#' \strong{Solvers.} \code{solver = "cd"} minimises over one coefficient at
#' a time, exactly: soft thresholding for \eqn{\alpha = 1}{alpha = 1}, for
#' \eqn{\alpha < 1}{alpha < 1} zero below a closed-form threshold and
#' otherwise the larger root of the stationarity condition, for
#' \eqn{\alpha > 1}{alpha > 1} the one root. It sweeps the non-zero
#' coefficients until they settle, then all of them once more, and stops
#' when a sweep over all lowers the objective by at most \code{tol} times
#' its value (at most \code{max_iter} sweeps). It is the fast choice, and
#' exact at the tolerance for \eqn{\alpha \ge 1}{alpha >= 1}, where the
#' objective is convex.
#' \code{solver = "em"} runs EM (iteratively reweighted ridge regression
#' started at least squares) through the \code{bridge_EM} entry: a
#' coefficient whose ridge weight reaches \code{lambda_max} is set to zero
#' and leaves the iteration, which stops when the change of the coefficients
#' has norm at most \code{tol}; each iteration solves a ridge system.
#'
#' For \eqn{\alpha < 1}{alpha < 1} the objective has many local minima and
#' the solvers may end in different ones: EM in the one it reaches from
#' least squares, coordinate descent in the one it reaches by following
#' the path from the \eqn{\tau}{tau} at which every coefficient is zero
#' (20 values of \eqn{\tau}{tau}, each solution started from the one
#' before). \code{objective} tells which is lower.
#'
#' \strong{Choosing tau.} \eqn{\tau}{tau} sets how many coefficients are
#' non-zero; \code{\link{bridge_path}} shows the whole range and
#' \code{\link{cv_bridge_path}} picks a value by cross-validation.
#'
#' @inheritParams bridge_reg
#' @param tau the scale of the bridge prior, positive.
#' @param alpha the exponent of the bridge prior, in (0, 2]; 1 gives the
#'   lasso and 2 ridge regression.
#' @param sig2 the error variance, positive.
#' @param lambda_max EM only: the ridge weight at which a coefficient is
#'   dropped, positive (\code{Inf} keeps every coefficient).
#' @param tol positive, or \code{NULL} for the solver's default (1e-7 for
#'   coordinate descent, 1e-9 for EM). Coordinate descent stops when a sweep
#'   over every coefficient lowers the objective by at most \code{tol} times
#'   its value; its default reaches the optimum more closely than
#'   \pkg{glmnet}'s default does. EM stops when the change of the
#'   coefficients has a Euclidean norm of at most \code{tol}.
#' @param max_iter the largest number of EM iterations, or of coordinate
#'   descent sweeps at each value of \eqn{\tau}{tau} (0 gives least
#'   squares, by EM).
#' @param use_cg EM only: solve the ridge systems by conjugate gradients
#'   instead of Cholesky factors.
#' @param solver \code{"cd"} (coordinate descent, the default) or
#'   \code{"em"}; see Details.
#' @param verbose show the console output of the computation.
#' @param ... for the formula method, the arguments of the default method
#'   other than \code{x}, \code{y} and \code{intercept}.
#' @return An object of class \code{"bridge_mode"} with the elements
#'   \code{coefficients} (intercept first, original scale), \code{tau},
#'   \code{alpha}, \code{sig2}, \code{objective} (the value of the
#'   objective above at the solution), \code{solver} and \code{work} (for
#'   coordinate descent the sweeps made; for EM its work count: the number
#'   of coefficients solved for, summed over the start and every iteration,
#'   or the conjugate-gradient steps taken); methods
#'   \code{print}, \code{coef}, \code{fitted}, \code{residuals},
#'   \code{predict} and \code{nobs}.
#' @seealso \code{\link{bridge_path}}, \code{\link{bridge_reg}}
#' @examples
#' mode <- bridge_mode(y ~ ., data = diabetes, tau = 0.1, alpha = 0.5,
#'                     sig2 = 3000)
#' mode                  # 2 of the 10 coefficients non-zero
#' residuals(mode)[1:5]
#' # alpha = 1 is the lasso
#' coef(bridge_mode(y ~ ., data = diabetes, tau = 1, alpha = 1, sig2 = 3000))
#' # the same mode by EM; for alpha < 1 the two may find different local
#' # modes (here EM keeps a third coefficient), and the lower objective is
#' # the better one
#' em <- bridge_mode(y ~ ., data = diabetes, tau = 0.1, alpha = 0.5,
#'                   sig2 = 3000, solver = "em")
#' c(cd = mode$objective, em = em$objective)
#' @export
bridge_mode <- function(x, ...) UseMethod("bridge_mode")

#' @rdname bridge_mode
#' @export
bridge_mode.formula <- function(formula, data, subset, na.action, offset, ...) {
  reject_intercept_argument(...)
  design <- formula_design(match.call(expand.dots = FALSE), parent.frame())
  fit <- bridge_mode.default(design$x, design$y, ..., intercept = design$intercept,
                             offset = design$offset)
  keep_formula(fit, design, match.call())
}

#' @rdname bridge_mode
#' @export
bridge_mode.default <- function(x, y, tau, alpha = 0.5, sig2 = 1,
                                lambda_max = 1e8, tol = NULL, max_iter = 1000,
                                use_cg = FALSE, standardize = TRUE,
                                intercept = TRUE, verbose = FALSE, offset = NULL,
                                solver = c("cd", "em"), ...) {
  reject_unknown(...)
  if (missing(tau)) fail("'tau' is missing; give the scale of the prior")
  setup <- mode_setup(x, y, alpha, sig2, lambda_max, tol, max_iter, use_cg,
                      standardize, intercept, verbose, offset, solver)
  tau <- check_real(tau, "tau", positive = TRUE)
  mode <- if (setup$solver == "cd" && setup$max_iter > 0) {
    cd_mode(setup, tau)
  } else {
    em <- run_em(setup, tau)
    c(em, objective = mode_objective(setup, em$beta, tau))
  }
  original <- original_scale(matrix(mode$beta, nrow = 1L), setup$design)
  coefficients <- drop(original$beta)
  names(coefficients) <- setup$names
  if (setup$intercept) coefficients <- c("(Intercept)" = original$intercept, coefficients)
  structure(list(coefficients = coefficients, tau = tau, alpha = setup$alpha,
                 sig2 = setup$sig2, objective = mode$objective,
                 solver = setup$solver, work = mode$work, call = generic_call(match.call()),
                 coef_names = setup$names, intercept = setup$intercept,
                 standardize = setup$standardize,
                 x_center = setup$design$x_center, x_scale = setup$design$x_scale,
                 y_center = setup$design$y_center, x = setup$x, y = setup$y,
                 offset = setup$offset, nobs = setup$nobs),
            class = "bridge_mode")
}

# Checks and converts everything but tau, shared by the mode and the path.
# The error variance enters by dividing the centred data by sigma.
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
  if (max(abs(design$x), abs(design$y)) / sqrt(sig2) > 1e150) {
    fail("'sig2' = %g is too small: the data divided by its square root overflow", sig2)
  }
  list(x = data$x, y = data$y, offset = data$offset, names = data$names,
       design = design,
       intercept = data$intercept, standardize = standardize,
       alpha = alpha, sig2 = sig2, solver = solver,
       X = design$x / sqrt(sig2), Y = as.double(design$y / sqrt(sig2)),
       P = data$P, N = nrow(design$x), nobs = data$N,
       x_sd = predictor_sds(data),
       lambda_max = as.double(lambda_max),
       tol = if (is.null(tol)) default_tol[[solver]] else check_real(tol, "tol", positive = TRUE),
       max_iter = check_count(max_iter, "max_iter"),
       use_cg = check_flag(use_cg, "use_cg"),
       verbose = check_flag(verbose, "verbose"))
}

# One EM run on the standardised data; an error inside the entry ends it.
# The entry compares its ceiling with tau^2 times the ridge weight (the data
# being divided by sigma), so the ceiling on the ridge weight is handed over
# times tau^2: handed over as it stands, a large tau dropped every
# coefficient.
run_em <- function(setup, tau) {
  run <- with_console(
    entry_step(
      .Call("bridge_EM_call", setup$Y, setup$X, as.double(tau), setup$alpha,
            setup$lambda_max * tau^2, setup$tol, setup$max_iter, setup$use_cg,
            "lean", PACKAGE = "Tarnwick"),
      "EM"),
    show = setup$verbose)
  list(beta = run$value$beta, work = run$value$work)
}

#' @export
print.bridge_mode <- function(x, digits = 4, ...) {
  solver <- if (identical(x$solver, "em")) "EM" else "coordinate descent"
  cat(sprintf("Bridge regression posterior mode (%s): tau = %g, alpha = %g, sigma^2 = %g\n",
              solver, x$tau, x$alpha, x$sig2))
  cat(sprintf("%d of %d coefficients non-zero\n\n",
              sum(mode_coefficients(x) != 0), length(x$coef_names)))
  print(signif(x$coefficients, digits))
  invisible(x)
}

#' @export
coef.bridge_mode <- function(object, ...) object$coefficients

# The coefficients of the predictors, by position (a predictor may be
# named "(Intercept)", or like another).
mode_coefficients <- function(object) {
  object$coefficients[object$intercept + seq_along(object$coef_names)]
}

#' Coefficient path of the posterior mode over tau
#'
#' Computes the posterior mode (\code{\link{bridge_mode}}) at every value of
#' a grid of \eqn{\tau}{tau} and plots the coefficients against
#' \eqn{\log\tau}{log tau}, as \pkg{glmnet} users know it: small
#' \eqn{\tau}{tau} shrinks every coefficient to zero, large \eqn{\tau}{tau}
#' gives least squares.
#'
#' With \code{solver = "cd"} (the default) the path is computed in one call
#' with warm starts, as the fastest lasso solvers do: the data are set up
#' once, \eqn{\tau}{tau} increases from the smallest value, and every
#' solution starts from the one before. The solver keeps the Gram columns
#' of the coefficients that have moved when there are at least as many
#' observations as predictors, and the residual otherwise; for
#' \eqn{\alpha = 1}{alpha = 1} it screens predictors by the strong rule and
#' checks the optimality conditions after each solution. With
#' \code{solver = "em"} every mode is computed independently, from least
#' squares, since EM takes no starting value. For
#' \eqn{\alpha < 1}{alpha < 1} the two may end in different local modes;
#' \code{objective} holds the value reached at every \eqn{\tau}{tau}.
#'
#' The default grid holds \code{ntau} values, evenly spaced on the log
#' scale, from the \eqn{\tau}{tau} at which every coefficient is zero (for
#' coordinate descent with \eqn{\alpha \le 1}{alpha <= 1} exactly the
#' largest such value, otherwise a value where, one predictor at a time,
#' the solver leaves every coefficient zero) to the \eqn{\tau}{tau} with
#' \eqn{10^4}{10^4} times less penalty weight \eqn{\tau^{-\alpha}}{tau^(-alpha)}.
#' Like \eqn{\tau}{tau} itself it refers to the standardised predictors.
#' To choose \eqn{\tau}{tau} from the path, see \code{\link{cv_bridge_path}}.
#'
#' @inheritParams bridge_mode
#' @param tau the grid of \eqn{\tau}{tau} values, positive; \code{NULL}
#'   for the default grid.
#' @param ntau the number of values of the default grid.
#' @return An object of class \code{"bridge_path"} with \code{tau} (sorted
#'   increasing), \code{beta} (one row per predictor, one column per value
#'   of \code{tau}, original scale), \code{intercept}, \code{alpha},
#'   \code{sig2}, \code{objective} (one value per \code{tau}, as in
#'   \code{\link{bridge_mode}}), \code{solver} and \code{work} (per
#'   \code{tau}); methods \code{print}, \code{coef}, \code{predict} (one
#'   column per value of \code{tau}), \code{nobs} and \code{plot}.
#' @seealso \code{\link{bridge_mode}}, \code{\link{cv_bridge_path}}
#' @examples
#' path <- bridge_path(y ~ ., data = diabetes, alpha = 0.5, sig2 = 3000)
#' path
#' plot(path)
#' plot(path, standardized = TRUE)
#' # the lasso path, and the same by EM (slower: one ridge fit per iteration)
#' lasso <- bridge_path(y ~ ., data = diabetes, alpha = 1, sig2 = 3000)
#' em <- bridge_path(y ~ ., data = diabetes, alpha = 1, sig2 = 3000,
#'                   tau = lasso$tau[c(10, 30)], solver = "em")
#' cbind(cd = lasso$objective[c(10, 30)], em = em$objective)
#' @export
bridge_path <- function(x, ...) UseMethod("bridge_path")

#' @rdname bridge_path
#' @export
bridge_path.formula <- function(formula, data, subset, na.action, offset, ...) {
  reject_intercept_argument(...)
  design <- formula_design(match.call(expand.dots = FALSE), parent.frame())
  fit <- bridge_path.default(design$x, design$y, ..., intercept = design$intercept,
                             offset = design$offset)
  keep_formula(fit, design, match.call())
}

#' @rdname bridge_path
#' @export
bridge_path.default <- function(x, y, tau = NULL, alpha = 0.5, ntau = 50,
                                sig2 = 1, lambda_max = 1e8, tol = NULL,
                                max_iter = 1000, use_cg = FALSE,
                                standardize = TRUE, intercept = TRUE,
                                verbose = FALSE, offset = NULL,
                                solver = c("cd", "em"), ...) {
  reject_unknown(...)
  setup <- mode_setup(x, y, alpha, sig2, lambda_max, tol, max_iter, use_cg,
                      standardize, intercept, verbose, offset, solver)
  if (is.null(tau)) {
    tau <- default_tau_grid(setup, check_count(ntau, "ntau", lower = 2))
  } else if (!is.numeric(tau) || length(tau) < 1L || anyNA(tau) ||
             any(!is.finite(tau) | tau <= 0)) {
    fail("'tau' must be NULL or a vector of positive finite numbers")
  }
  tau <- sort(as.double(tau))
  modes <- solve_modes(setup, tau)
  original <- original_scale(t(modes$beta), setup$design)
  beta <- t(original$beta)
  dimnames(beta) <- list(setup$names, NULL)
  structure(list(tau = tau, beta = beta,
                 intercept = if (setup$intercept) original$intercept,
                 alpha = setup$alpha, sig2 = setup$sig2,
                 objective = modes$objective, solver = setup$solver,
                 work = modes$work,
                 call = generic_call(match.call()), coef_names = setup$names,
                 x_sd = setup$x_sd, x = setup$x, y = setup$y, offset = setup$offset,
                 nobs = setup$nobs),
            class = "bridge_path")
}

# For one standardised predictor alone, with curvature c = x'x and least
# squares b, EM started at b can stay away from zero only while the penalty
# weight lambda = tau^(-alpha) is below
#   c / (alpha (1 - alpha)) * (|b| (1 - alpha) / (2 - alpha))^(2 - alpha),
# the weight at which the last non-zero stationary point vanishes (c |b|
# for the lasso). The grid runs from twice the largest of these, where
# every coefficient is zero, down by four orders of magnitude. Coordinate
# descent with alpha <= 1 starts instead at the exact value (zero_tau()).
default_tau_grid <- function(setup, ntau) {
  top_tau <- if (setup$solver == "cd") zero_tau(setup) else NA
  if (is.finite(top_tau)) {
    return(exp(seq(log(top_tau), log(top_tau) + log(1e4) / setup$alpha, length.out = ntau)))
  }
  X <- matrix(setup$X, setup$N, setup$P)
  curvature <- colSums(X^2)
  b <- abs(drop(crossprod(X, setup$Y))) / curvature
  a <- min(setup$alpha, 1)
  lambda <- if (a < 1) {
    curvature / (a * (1 - a)) * (b * (1 - a) / (2 - a))^(2 - a)
  } else {
    curvature * b
  }
  top <- 2 * max(lambda)
  if (!is.finite(top) || top <= 0) top <- 1
  weights <- exp(seq(log(top), log(top * 1e-4), length.out = ntau))
  weights^(-1 / setup$alpha)
}

#' @export
print.bridge_path <- function(x, ...) {
  cat(sprintf("Bridge regression mode path: alpha = %g, sigma^2 = %g, %d values of tau\n\n",
              x$alpha, x$sig2, length(x$tau)))
  print(data.frame(tau = signif(x$tau, 4), nonzero = colSums(x$beta != 0)),
        row.names = FALSE)
  invisible(x)
}

#' @export
coef.bridge_path <- function(object, ...) {
  beta <- object$beta
  if (!is.null(object$intercept)) beta <- rbind("(Intercept)" = object$intercept, beta)
  colnames(beta) <- format(signif(object$tau, 4))
  beta
}
