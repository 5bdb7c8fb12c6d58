# Cross-validation over the mode path: the choice of tau.

#' Cross-validated choice of tau on the mode path
#'
#' Splits the observations into \code{nfolds} folds, computes the mode path
#' (\code{\link{bridge_path}}) without each fold on the same grid of
#' \eqn{\tau}{tau} (that of the path on all the data), and measures the mean
#' squared error of predicting the left-out fold. It reports the mean of the
#' folds' errors at every \eqn{\tau}{tau} and its standard error, and the
#' two choices that lasso users know from \pkg{glmnet}: \code{tau_min}, where
#' the mean error is least, and \code{tau_1se}, the smallest
#' \eqn{\tau}{tau} (the strongest shrinkage, the fewest coefficients) whose
#' mean error is within one standard error of that least value.
#'
#' Each fold's path standardises its own training data, as \code{bridge_path}
#' does; \eqn{\tau}{tau} refers to standardised predictors throughout.
#' \code{sig2} is held on every fold at the value of the path on all the
#' data (the one given, or the estimate \code{\link{bridge_path}} makes).
#' A predictor that is constant on a fold's training rows (a rare binary
#' one, say) has its coefficient held at 0 in that fold, with a warning
#' that names the fold. The standard error
#' at a value of \eqn{\tau}{tau} is the standard deviation of the folds'
#' mean errors, weighted by fold size, over \eqn{\sqrt{K - 1}}{sqrt(K - 1)}.
#'
#' @param nfolds the number of folds, at least 3 and at most the number of
#'   observations.
#' @param foldid optional: the fold (1 to \code{nfolds}) of every
#'   observation; by default they are assigned at random (set the seed
#'   beforehand to repeat a split).
#' @param ... for the default method, further arguments of
#'   \code{\link{bridge_path}} (\code{alpha}, \code{sig2}, \code{solver},
#'   \code{tol}, ...); for the formula method, also those of the default
#'   method other than \code{x}, \code{y} and \code{intercept}.
#' @return An object of class \code{"cv_bridge_path"}: \code{tau}, \code{cvm}
#'   (mean test error), \code{cvsd} (its standard error), \code{cvup} and
#'   \code{cvlo} (\code{cvm} plus and minus \code{cvsd}), \code{nonzero}
#'   (non-zero coefficients on the full path), \code{tau_min},
#'   \code{tau_1se}, \code{foldid}, and \code{path}, the path on all the
#'   data. Methods \code{print}, \code{plot}, and \code{coef} and
#'   \code{predict}: those of the full path at \code{tau_1se} (the default)
#'   or \code{tau_min}, as \pkg{glmnet}'s \code{s = "lambda.1se"}.
#' @seealso \code{\link{bridge_path}}, \code{\link{bridge_mode}}
#' @examples
#' set.seed(1)
#' cv <- cv_bridge_path(y ~ ., data = diabetes, alpha = 1, sig2 = 3000,
#'                      nfolds = 5)
#' cv
#' plot(cv)
#' coef(cv)                   # at tau_1se
#' coef(cv, tau = "tau_min")
#' predict(cv, newdata = diabetes[1:3, ], tau = "tau_min")
#' # a sparser prior: the same with alpha = 0.5
#' cv_half <- cv_bridge_path(y ~ ., data = diabetes, alpha = 0.5, sig2 = 3000,
#'                           nfolds = 5, foldid = cv$foldid)
#' c(lasso = min(cv$cvm), bridge = min(cv_half$cvm))
#' @export
cv_bridge_path <- function(x, ...) UseMethod("cv_bridge_path")

#' @rdname cv_bridge_path
#' @param formula,data,subset,na.action,contrasts as in \code{\link{bridge_reg}}.
#' @export
cv_bridge_path.formula <- function(formula, data, subset, na.action, offset,
                                   contrasts = NULL, ...) {
  reject_formula_arguments(...)
  family <- requested_family(...)
  design <- formula_design(match.call(expand.dots = FALSE), parent.frame(), family = family)
  if (family$name == "binomial") design$y <- design$response$counts
  fit <- cv_bridge_path.default(design$x, design$y, ..., intercept = design$intercept,
                                offset = design$offset)
  fit$path <- keep_formula(fit$path, design, match.call())
  fit$call <- match.call()
  fit
}

#' @rdname cv_bridge_path
#' @param x the design matrix (for \code{plot}, a fit from
#'   \code{cv_bridge_path}).
#' @param y the response.
#' @param intercept,ntau as in \code{\link{bridge_path}}.
#' @param tau for the fit, the grid as in \code{\link{bridge_path}}; for
#'   \code{coef} and \code{predict}, which of its values:
#'   \code{"tau_1se"} or \code{"tau_min"}, or a value of the grid.
#' @param offset for the fit, as in \code{\link{bridge_path}}, the offset of
#'   the left-out observations added to their predictions; for
#'   \code{predict}, that of \code{newdata}.
#' @param type_measure the error measured on the left-out fold:
#'   \code{"mse"} (mean squared error, the default for the linear model),
#'   \code{"deviance"} (the binomial deviance per trial, the default for
#'   \code{family = binomial()}) or \code{"class"} (the misclassification
#'   rate at probability 1/2; binomial only), as \pkg{glmnet}'s
#'   \code{type.measure}.
#' @export
cv_bridge_path.default <- function(x, y, tau = NULL, ntau = 50, nfolds = 10,
                                   foldid = NULL, intercept = TRUE, offset = NULL,
                                   type_measure = NULL, ...) {
  if (inherits(x, "bridge_suffstat")) {
    fail("cross-validation needs the observations themselves, not sufficient statistics")
  }
  path <- bridge_path.default(x, y, tau = tau, ntau = ntau, intercept = intercept,
                              offset = offset, ...)
  binomial <- identical(path$family, "binomial")
  choices <- if (binomial) c("deviance", "class") else "mse"
  type_measure <- if (is.null(type_measure)) choices[1L] else
    check_choice(type_measure, choices, "type_measure")
  if (binomial) y <- binomial_counts(y, "'y'")
  x <- as.matrix(x)
  n <- nrow(x)
  if (is.null(foldid)) {
    nfolds <- check_count(nfolds, "nfolds", lower = 3)
    if (nfolds > n) fail("'nfolds' = %d is more than the %d observations", nfolds, n)
    foldid <- sample(rep_len(seq_len(nfolds), n))
  } else {
    if (!is.numeric(foldid) || length(foldid) != n || anyNA(foldid) ||
        any(foldid != round(foldid))) {
      fail("'foldid' must hold one whole number per observation")
    }
    foldid <- match(foldid, sort(unique(foldid)))
    nfolds <- max(foldid)
    if (nfolds < 3L) fail("'foldid' must name at least 3 folds")
  }
  # Every fold fits the problem of the full path: the same sigma^2.
  args <- list(...)
  args$sig2 <- path$sig2
  errors <- matrix(NA_real_, nfolds, length(path$tau))
  for (k in seq_len(nfolds)) {
    out <- foldid == k
    train <- x[!out, , drop = FALSE]
    flat <- flat_columns(train, intercept)
    if (any(flat) && !isFALSE(args$standardize)) {
      warning(sprintf("fold %d leaves %s constant in its training rows; %s held at 0 in that fold",
                      k, column_list(colnames(x), flat),
                      if (sum(flat) == 1L) "its coefficient is" else "their coefficients are"),
              call. = FALSE)
    }
    beta <- matrix(0, ncol(x), length(path$tau))
    y_train <- if (binomial) y[!out, , drop = FALSE] else y[!out]
    level <- rep(if (binomial) stats::qlogis(sum(y_train[, 1L]) / sum(y_train)) else
                   mean(y_train - if (is.null(offset)) 0 else offset[!out]), length(path$tau))
    if (!all(flat)) {
      fit <- do.call(bridge_path.default,
                     c(list(train[, !flat, drop = FALSE], y_train, tau = path$tau,
                            intercept = intercept, offset = offset[!out]), args))
      beta[!flat, ] <- fit$beta
      level <- if (intercept) fit$intercept else 0
    } else if (!intercept) {
      level <- 0
    }
    predicted <- x[out, , drop = FALSE] %*% beta
    predicted <- sweep(predicted, 2L, level, "+")
    if (!is.null(offset)) predicted <- predicted + offset[out]
    errors[k, ] <- fold_error(if (binomial) y[out, , drop = FALSE] else y[out], predicted,
                              type_measure)
  }
  weights <- tabulate(foldid, nfolds)
  cvm <- drop(crossprod(weights, errors)) / n
  spread <- drop(crossprod(weights, sweep(errors, 2L, cvm)^2)) / n
  cvsd <- sqrt(spread / (nfolds - 1))
  best <- which.min(cvm)
  within <- which(cvm <= cvm[best] + cvsd[best])
  structure(list(tau = path$tau, cvm = cvm, cvsd = cvsd, cvup = cvm + cvsd,
                 cvlo = cvm - cvsd, nonzero = colSums(path$beta != 0),
                 tau_min = path$tau[best], tau_1se = path$tau[min(within)],
                 foldid = foldid, path = path, type_measure = type_measure,
                 call = match.call()),
            class = "cv_bridge_path")
}

#' @export
print.cv_bridge_path <- function(x, digits = 4, ...) {
  cat(sprintf("Cross-validated bridge mode path: alpha = %g, %d folds, %d values of tau\n\n",
              x$path$alpha, max(x$foldid), length(x$tau)))
  at <- c(which(x$tau == x$tau_min), which(x$tau == x$tau_1se))
  print(data.frame(tau = signif(x$tau[at], digits), index = at,
                   error = signif(x$cvm[at], digits), se = signif(x$cvsd[at], digits),
                   nonzero = x$nonzero[at], row.names = c("min", "1se")))
  invisible(x)
}

#' @rdname cv_bridge_path
#' @param object a fit from \code{cv_bridge_path}.
#' @param s the same as \code{tau}, under \pkg{glmnet}'s name; it overrides
#'   \code{tau} when given, and takes \code{"lambda.min"} and
#'   \code{"lambda.1se"} for \code{"tau_min"} and \code{"tau_1se"}.
#' @export
coef.cv_bridge_path <- function(object, tau = c("tau_1se", "tau_min"), s = NULL, ...) {
  stats::coef(object$path)[, cv_point(object, tau, s)]
}

#' @rdname cv_bridge_path
#' @param newdata as in \code{predict()} of \code{\link{bridge_path}}.
#' @export
predict.cv_bridge_path <- function(object, newdata, tau = c("tau_1se", "tau_min"), s = NULL,
                                   offset = NULL, ...) {
  k <- cv_point(object, tau, s)
  fit <- stats::predict(object$path, newdata, offset = offset, ...)
  stats::setNames(fit[, k], rownames(fit))
}

# The error of a left-out fold at every value of tau, from its linear
# predictors (one column per tau): the mean squared error, or per trial of
# the binomial counts y = cbind(successes, failures) the deviance or the
# share misclassified.
fold_error <- function(y, predicted, type_measure) {
  if (type_measure == "mse") return(colMeans((y - predicted)^2))
  trials <- sum(y)
  if (type_measure == "class") {
    wrong <- y[, 1L] * (predicted < 0) + y[, 2L] * (predicted >= 0)
    return(colSums(wrong) / trials)
  }
  log_p <- stats::plogis(predicted, log.p = TRUE)
  log_q <- stats::plogis(-predicted, log.p = TRUE)
  -2 * colSums(y[, 1L] * log_p + y[, 2L] * log_q) / trials
}

# The index on the path of the tau a method asks for.
cv_point <- function(object, tau, s) {
  if (!is.null(s)) {
    # glmnet's names of the two points
    glmnet_names <- c(lambda.min = "tau_min", lambda.1se = "tau_1se")
    tau <- if (is.character(s) && length(s) == 1L && s %in% names(glmnet_names)) glmnet_names[[s]] else s
  }
  if (is.numeric(tau)) {
    k <- which(object$tau == tau)
    if (length(tau) != 1L || length(k) != 1L) {
      fail("'tau' must be \"tau_1se\", \"tau_min\" or one value of the cross-validated grid")
    }
    return(k)
  }
  tau <- check_choice(tau, c("tau_1se", "tau_min"), "tau")
  which(object$tau == object[[tau]])
}

# The columns of a fold's training rows that cannot be standardised, by
# the rule standardise() applies: constant ones with an intercept, zero
# ones without.
flat_columns <- function(x, intercept) {
  moments <- .Call("column_moments_call", x, intercept, PACKAGE = "Tarnwick")
  spread <- sqrt(moments$sumsq / max(nrow(x) - 1, 1))
  spread <= sqrt(.Machine$double.eps) * moments$magnitude | spread == 0
}

# "column 'a'" or "columns 'a', 'b'" for the warnings.
column_list <- function(names, which) {
  if (is.null(names)) names <- paste0("x", seq_along(which))
  sprintf("%s %s", if (sum(which) == 1L) "column" else "columns",
          paste0("'", names[which], "'", collapse = ", "))
}

measure_label <- c(mse = "mean squared error", deviance = "binomial deviance",
                   class = "misclassification rate")

#' @rdname cv_bridge_path
#' @export
plot.cv_bridge_path <- function(x, ...) {
  log_tau <- log(x$tau)
  old <- graphics::par(mar = c(4, 4, 3, 1))
  on.exit(graphics::par(old))
  graphics::plot(log_tau, x$cvm, ylim = range(x$cvlo, x$cvup), pch = 20, col = "firebrick",
                 xlab = expression(log(tau)), ylab = measure_label[[x$type_measure]], ...)
  graphics::segments(log_tau, x$cvlo, log_tau, x$cvup, col = "grey50")
  graphics::abline(v = log(c(x$tau_min, x$tau_1se)), lty = 3)
  ticks <- pretty(log_tau)
  ticks <- ticks[ticks >= min(log_tau) & ticks <= max(log_tau)]
  nearest <- vapply(ticks, function(t) which.min(abs(log_tau - t)), 1L)
  graphics::axis(3L, at = ticks, labels = x$nonzero[nearest])
  graphics::mtext("non-zero coefficients", side = 3L, line = 2, cex = 0.8)
  invisible(x)
}
