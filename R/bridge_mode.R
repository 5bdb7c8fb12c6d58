# The posterior mode at one tau, by coordinate descent (mode_cd.R) or EM.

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
#' when no coefficient moved in a sweep by more than \code{tol} in
#' \eqn{x_j'x_j \Delta_j^2 / \sigma^2}{x_j'x_j Delta_j^2 / sigma^2}
#' relative to \eqn{\|y\|^2 / \sigma^2}{|y|^2 / sigma^2} on the centred data
#' (\pkg{glmnet}'s rule for its \code{thresh}; at most \code{max_iter}
#' sweeps). The mode is approached along 20 values of \eqn{\tau}{tau}
#' from the one at which every coefficient is zero, each solution started
#' from the one before, as on a path: for \eqn{\alpha \ge 1}{alpha >= 1},
#' where the objective is convex, this reaches its one minimum.
#' \code{solver = "em"} runs EM (iteratively reweighted ridge regression
#' started at least squares) through the \code{bridge_EM} entry: a
#' coefficient whose ridge weight reaches \code{lambda_max} is set to zero
#' and leaves the iteration, which stops when the change of the coefficients
#' has norm at most \code{tol}; each iteration solves a ridge system.
#'
#' For \eqn{\alpha < 1}{alpha < 1} the objective has many local minima and
#' the solvers may end in different ones: EM in the one it reaches from
#' least squares; coordinate descent in the lower of two: the one it
#' reaches along \eqn{\tau}{tau} as above, and the one it reaches from the
#' lasso's solution at the same \eqn{\tau}{tau} by lowering
#' \eqn{\alpha}{alpha} to its value in 10 steps. \code{objective} tells
#' which of two fits is lower.
#'
#' \strong{tau, sigma^2 and glmnet's lambda.} The mode is that of the
#' posterior of \code{\link{bridge_reg}}'s model with \eqn{\tau}{tau} and
#' \eqn{\sigma^2}{sigma^2} held at the values given; \eqn{\tau}{tau} is the
#' same scale of the prior that \code{bridge_reg} samples (on the
#' standardised predictors), so a posterior draw or summary of
#' \eqn{\tau}{tau} from \code{bridge_reg} can be used here. The mode
#' depends on the two only through the penalty weight
#' \eqn{\sigma^2\tau^{-\alpha}}{sigma^2 tau^(-alpha)} against the fit. At
#' \eqn{\alpha = 1}{alpha = 1} the objective is \eqn{N/\sigma^2}{N / sigma^2}
#' times that of \pkg{glmnet}'s lasso with
#' \eqn{\lambda = \sigma^2/(N\tau)}{lambda = sigma^2 / (N tau)}, that is
#' \eqn{\tau = \sigma^2/(N\lambda)}{tau = sigma^2 / (N lambda)}, on the
#' same standardised design.
#'
#' \strong{Logistic regression.} With \code{family = binomial()} the
#' response is binary or binomial in \code{glm()}'s forms, and the mode
#' minimises the negative log-likelihood plus
#' \eqn{\sum_j |\beta_j/\tau|^\alpha}{sum_j |b_j/tau|^alpha} with an
#' unpenalised intercept, by proximal Newton steps (iteratively reweighted
#' least squares) around the weighted coordinate descent, each step halved
#' until the objective does not rise. There is no \eqn{\sigma^2}{sigma^2}:
#' at \eqn{\alpha = 1}{alpha = 1} the objective is \eqn{N}{N} times that of
#' \pkg{glmnet}'s binomial lasso with
#' \eqn{\lambda = 1/(N\tau)}{lambda = 1 / (N tau)}. Offsets are not
#' supported, and an intercept is always fitted. \code{predict()} gives
#' the linear predictor, or with \code{type = "response"} the
#' probabilities.
#'
#' \strong{Choosing tau.} \eqn{\tau}{tau} sets how many coefficients are
#' non-zero; \code{\link{bridge_path}} shows the whole range and
#' \code{\link{cv_bridge_path}} picks a value by cross-validation.
#'
#' @inheritParams bridge_reg
#' @param tau the scale of the bridge prior, positive.
#' @param alpha the exponent of the bridge prior, in (0, 2]; 1 gives the
#'   lasso and 2 ridge regression.
#' @param sig2 the error variance, positive, or \code{NULL} (the default)
#'   to estimate it from the data: the residual variance
#'   \eqn{RSS/(n - df)}{RSS / (n - df)} of the ridge fit to the standardised
#'   data whose penalty minimises generalised cross-validation, \eqn{n}{n}
#'   the observations less one for the intercept and \eqn{df}{df} the
#'   ridge fit's degrees of freedom. With many more observations than
#'   predictors it is close to the residual variance of \code{lm}. It costs
#'   an eigen-decomposition of the smaller of \eqn{X'X}{X'X} and
#'   \eqn{XX'}{XX'}: for a large design give \code{sig2} (for instance
#'   \code{sigma(fit)^2} of a \code{\link{bridge_reg}} fit).
#' @param lambda_max EM only: the ridge weight at which a coefficient is
#'   dropped, positive (\code{Inf} keeps every coefficient).
#' @param tol positive, or \code{NULL} for the solver's default (1e-7 for
#'   coordinate descent, as \pkg{glmnet}'s \code{thresh}; 1e-9 for EM). See
#'   Details for how each solver uses it; smaller values come closer to the
#'   optimum.
#' @param max_iter the largest number of EM iterations, or of coordinate
#'   descent sweeps at each value of \eqn{\tau}{tau}; \code{NULL} for 1000
#'   EM iterations or \eqn{10^5}{10^5} sweeps (as \pkg{glmnet}'s
#'   \code{maxit}). 0 gives least squares, by EM.
#' @param use_cg EM only: solve the ridge systems by conjugate gradients
#'   instead of Cholesky factors.
#' @param solver \code{"cd"} (coordinate descent, the default) or
#'   \code{"em"}; see Details.
#' @param family \code{gaussian()} (the default) or \code{binomial()} for
#'   the logistic model (logit link), as in \code{\link{bridge_reg}}: a
#'   family object, a family function or its name. See Details.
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
#' # a logistic mode, and its probabilities
#' logit <- bridge_mode(type ~ ., data = MASS::Pima.tr, tau = 0.05, alpha = 1,
#'                      family = binomial())
#' logit
#' predict(logit, MASS::Pima.te[1:3, ], type = "response")
#' @export
bridge_mode <- function(x, ...) UseMethod("bridge_mode")

#' @rdname bridge_mode
#' @export
bridge_mode.formula <- function(formula, data, subset, na.action, offset,
                                contrasts = NULL, ...) {
  reject_formula_arguments(...)
  family <- requested_family(...)
  design <- formula_design(match.call(expand.dots = FALSE), parent.frame(), family = family)
  if (family$name == "binomial") design$y <- design$response$counts
  fit <- bridge_mode.default(design$x, design$y, ..., intercept = design$intercept,
                             offset = design$offset)
  keep_formula(fit, design, match.call())
}

#' @rdname bridge_mode
#' @export
bridge_mode.default <- function(x, y, tau, alpha = 0.5, sig2 = NULL,
                                lambda_max = 1e8, tol = NULL, max_iter = NULL,
                                use_cg = FALSE, standardize = TRUE,
                                intercept = TRUE, verbose = FALSE, offset = NULL,
                                solver = c("cd", "em"), family = stats::gaussian(), ...) {
  reject_unknown(...)
  if (missing(tau)) fail("'tau' is missing; give the scale of the prior")
  if (mode_is_logistic(family, "bridge_mode")) {
    if (!is.null(sig2)) fail("'sig2' has no place in a logistic model")
    if (!identical(solver, c("cd", "em")) && !identical(solver, "cd")) {
      fail("the logistic mode is found by coordinate descent only (solver = \"cd\")")
    }
    setup <- logistic_setup(x, y, alpha, tol, max_iter, standardize, intercept, offset)
    tau <- check_real(tau, "tau", positive = TRUE)
    mode <- logistic_mode(setup, tau)
    original <- logistic_original(setup, mode$fit)
    coefficients <- c("(Intercept)" = original$intercept, drop(original$beta))
    names(coefficients)[-1L] <- setup$names
    return(structure(list(coefficients = coefficients, tau = tau, alpha = setup$alpha,
                          sig2 = NULL, objective = mode$fit$objective, solver = "cd",
                          work = mode$work, family = "binomial",
                          call = generic_call(match.call()), coef_names = setup$names,
                          intercept = TRUE, standardize = setup$standardize,
                          x = setup$x, y = setup$y, offset = NULL, nobs = setup$nobs),
                     class = "bridge_mode"))
  }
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

#' @export
print.bridge_mode <- function(x, digits = 4, ...) {
  solver <- if (identical(x$solver, "em")) "EM" else "coordinate descent"
  if (identical(x$family, "binomial")) {
    cat(sprintf("Logistic bridge regression posterior mode (%s): tau = %g, alpha = %g\n",
                solver, x$tau, x$alpha))
  } else {
    cat(sprintf("Bridge regression posterior mode (%s): tau = %g, alpha = %g, sigma^2 = %g\n",
                solver, x$tau, x$alpha, x$sig2))
  }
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
