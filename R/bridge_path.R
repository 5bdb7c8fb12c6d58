# The posterior mode over a grid of tau.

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
#'   column per value of \code{tau}, or with their argument \code{tau} (or
#'   \code{s}, \pkg{glmnet}'s name) for those of its values, which must be
#'   on the grid), \code{nobs} and \code{plot}.
#' @seealso \code{\link{bridge_mode}}, \code{\link{cv_bridge_path}}
#' @examples
#' path <- bridge_path(y ~ ., data = diabetes, alpha = 0.5, sig2 = 3000)
#' path
#' plot(path)
#' plot(path, standardized = TRUE)
#' # the lasso path, and the same by EM (slower: one ridge fit per iteration)
#' lasso <- bridge_path(y ~ ., data = diabetes, alpha = 1, sig2 = 3000)
#' # the logistic lasso path (glmnet's lambda = 1 / (N tau))
#' logit <- bridge_path(type ~ ., data = MASS::Pima.tr, alpha = 1,
#'                      family = binomial())
#' plot(logit)
#' em <- bridge_path(y ~ ., data = diabetes, alpha = 1, sig2 = 3000,
#'                   tau = lasso$tau[c(10, 30)], solver = "em")
#' cbind(cd = lasso$objective[c(10, 30)], em = em$objective)
#' @export
bridge_path <- function(x, ...) UseMethod("bridge_path")

#' @rdname bridge_path
#' @export
bridge_path.formula <- function(formula, data, subset, na.action, offset,
                                contrasts = NULL, ...) {
  reject_formula_arguments(...)
  family <- requested_family(...)
  design <- formula_design(match.call(expand.dots = FALSE), parent.frame(), family = family)
  if (family$name == "binomial") design$y <- design$response$counts
  fit <- bridge_path.default(design$x, design$y, ..., intercept = design$intercept,
                             offset = design$offset)
  keep_formula(fit, design, match.call())
}

#' @rdname bridge_path
#' @export
bridge_path.default <- function(x, y, tau = NULL, alpha = 0.5, ntau = 50,
                                sig2 = NULL, lambda_max = 1e8, tol = NULL,
                                max_iter = NULL, use_cg = FALSE,
                                standardize = TRUE, intercept = TRUE,
                                verbose = FALSE, offset = NULL,
                                solver = c("cd", "em"), family = stats::gaussian(), ...) {
  reject_unknown(...)
  binomial <- mode_is_logistic(family, "bridge_path")
  if (binomial) {
    if (!is.null(sig2)) fail("'sig2' has no place in a logistic model")
    if (!identical(solver, c("cd", "em")) && !identical(solver, "cd")) {
      fail("the logistic mode is found by coordinate descent only (solver = \"cd\")")
    }
    setup <- logistic_setup(x, y, alpha, tol, max_iter, standardize, intercept, offset)
  } else {
    setup <- mode_setup(x, y, alpha, sig2, lambda_max, tol, max_iter, use_cg,
                        standardize, intercept, verbose, offset, solver)
  }
  if (is.null(tau)) {
    ntau <- check_count(ntau, "ntau", lower = 2)
    tau <- if (binomial) logistic_tau_grid(setup, ntau) else default_tau_grid(setup, ntau)
  } else if (!is.numeric(tau) || length(tau) < 1L || anyNA(tau) ||
             any(!is.finite(tau) | tau <= 0)) {
    fail("'tau' must be NULL or a vector of positive finite numbers")
  }
  tau <- sort(as.double(tau))
  if (binomial) {
    fit <- run_logistic(setup, tau)
    modes <- list(objective = fit$objective, work = fit$passes)
    original <- logistic_original(setup, fit)
    beta <- original$beta
  } else {
    modes <- solve_modes(setup, tau)
    original <- original_scale(t(modes$beta), setup$design)
    beta <- t(original$beta)
  }
  dimnames(beta) <- list(setup$names, NULL)
  structure(list(tau = tau, beta = beta,
                 intercept = if (setup$intercept) original$intercept,
                 alpha = setup$alpha, sig2 = setup$sig2,
                 objective = modes$objective, solver = setup$solver,
                 work = modes$work,
                 call = generic_call(match.call()), coef_names = setup$names,
                 x_sd = setup$x_sd, x = setup$x, y = setup$y, offset = setup$offset,
                 nobs = setup$nobs, family = if (binomial) "binomial" else "gaussian"),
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
default_tau_grid <- function(setup, ntau, alpha = setup$alpha) {
  top_tau <- if (setup$solver == "cd") zero_tau(setup, alpha) else NA
  if (is.finite(top_tau)) {
    return(exp(seq(log(top_tau), log(top_tau) + log(1e4) / alpha, length.out = ntau)))
  }
  curvature <- colSums(setup$X^2) / setup$sig2
  b <- abs(drop(crossprod(setup$X, setup$Y))) / (setup$sig2 * curvature)
  a <- min(alpha, 1)
  lambda <- if (a < 1) {
    curvature / (a * (1 - a)) * (b * (1 - a) / (2 - a))^(2 - a)
  } else {
    curvature * b
  }
  top <- 2 * max(lambda)
  if (!is.finite(top) || top <= 0) top <- 1
  weights <- exp(seq(log(top), log(top * 1e-4), length.out = ntau))
  weights^(-1 / alpha)
}

#' @export
print.bridge_path <- function(x, ...) {
  if (identical(x$family, "binomial")) {
    cat(sprintf("Logistic bridge regression mode path: alpha = %g, %d values of tau\n\n",
                x$alpha, length(x$tau)))
  } else {
    cat(sprintf("Bridge regression mode path: alpha = %g, sigma^2 = %g, %d values of tau\n\n",
                x$alpha, x$sig2, length(x$tau)))
  }
  print(data.frame(tau = signif(x$tau, 4), nonzero = colSums(x$beta != 0)),
        row.names = FALSE)
  invisible(x)
}

#' @export
coef.bridge_path <- function(object, tau = NULL, s = NULL, ...) {
  reject_unknown(...)
  beta <- object$beta
  if (!is.null(object$intercept)) beta <- rbind("(Intercept)" = object$intercept, beta)
  colnames(beta) <- format(signif(object$tau, 4))
  beta[, path_columns(object, tau, s), drop = FALSE]
}

# The columns of a path at the values 'tau' of its grid ('s' under
# glmnet's name), all of them when neither is given. Values off the grid
# are an error rather than interpolated: the modes of alpha < 1 need not
# vary smoothly between two values of the grid.
path_columns <- function(object, tau, s) {
  if (!is.null(s)) tau <- s
  if (is.null(tau)) return(seq_along(object$tau))
  k <- if (is.numeric(tau)) match(tau, object$tau)
  if (length(k) == 0L || anyNA(k)) {
    fail("'tau' must be values of the path's grid ($tau); bridge_mode() gives the mode at another value")
  }
  k
}
