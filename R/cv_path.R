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
#' \code{sig2} is held at the value given on every fold. The standard error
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
#'   data. Methods \code{print}, \code{plot} and \code{coef} (the
#'   coefficients of the full path at \code{tau_1se} or \code{tau_min}).
#' @seealso \code{\link{bridge_path}}, \code{\link{bridge_mode}}
#' @examples
#' set.seed(1)
#' cv <- cv_bridge_path(y ~ ., data = diabetes, alpha = 1, sig2 = 3000,
#'                      nfolds = 5)
#' cv
#' plot(cv)
#' coef(cv)                   # at tau_1se
#' coef(cv, s = "tau_min")
#' # a sparser prior: the same with alpha = 0.5
#' cv_half <- cv_bridge_path(y ~ ., data = diabetes, alpha = 0.5, sig2 = 3000,
#'                           nfolds = 5, foldid = cv$foldid)
#' c(lasso = min(cv$cvm), bridge = min(cv_half$cvm))
#' @export
cv_bridge_path <- function(x, ...) UseMethod("cv_bridge_path")

#' @rdname cv_bridge_path
#' @param formula,data,subset,na.action as in \code{\link{bridge_reg}}.
#' @export
cv_bridge_path.formula <- function(formula, data, subset, na.action, offset, ...) {
  reject_intercept_argument(...)
  design <- formula_design(match.call(expand.dots = FALSE), parent.frame())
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
#' @param intercept,tau,ntau,offset as in \code{\link{bridge_path}}; the
#'   offset of the left-out observations is added to their predictions.
#' @export
cv_bridge_path.default <- function(x, y, tau = NULL, ntau = 50, nfolds = 10,
                                   foldid = NULL, intercept = TRUE, offset = NULL, ...) {
  if (inherits(x, "bridge_suffstat")) {
    fail("cross-validation needs the observations themselves, not sufficient statistics")
  }
  path <- bridge_path.default(x, y, tau = tau, ntau = ntau, intercept = intercept,
                              offset = offset, ...)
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
  errors <- matrix(NA_real_, nfolds, length(path$tau))
  for (k in seq_len(nfolds)) {
    out <- foldid == k
    fit <- bridge_path.default(x[!out, , drop = FALSE], y[!out], tau = path$tau,
                               intercept = intercept, offset = offset[!out], ...)
    predicted <- x[out, , drop = FALSE] %*% fit$beta
    if (intercept) predicted <- sweep(predicted, 2L, fit$intercept, "+")
    if (!is.null(offset)) predicted <- predicted + offset[out]
    errors[k, ] <- colMeans((y[out] - predicted)^2)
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
                 foldid = foldid, path = path, call = match.call()),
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
#' @param s which value of \eqn{\tau}{tau}: \code{"tau_1se"} or
#'   \code{"tau_min"}.
#' @export
coef.cv_bridge_path <- function(object, s = c("tau_1se", "tau_min"), ...) {
  s <- check_choice(s, c("tau_1se", "tau_min"), "s")
  k <- which(object$tau == object[[s]])
  coef(object$path)[, k]
}

#' @rdname cv_bridge_path
#' @export
plot.cv_bridge_path <- function(x, ...) {
  log_tau <- log(x$tau)
  old <- graphics::par(mar = c(4, 4, 3, 1))
  on.exit(graphics::par(old))
  graphics::plot(log_tau, x$cvm, ylim = range(x$cvlo, x$cvup), pch = 20, col = "firebrick",
                 xlab = expression(log(tau)), ylab = "mean squared error", ...)
  graphics::segments(log_tau, x$cvlo, log_tau, x$cvup, col = "grey50")
  graphics::abline(v = log(c(x$tau_min, x$tau_1se)), lty = 3)
  ticks <- pretty(log_tau)
  ticks <- ticks[ticks >= min(log_tau) & ticks <= max(log_tau)]
  nearest <- vapply(ticks, function(t) which.min(abs(log_tau - t)), 1L)
  graphics::axis(3L, at = ticks, labels = x$nonzero[nearest])
  graphics::mtext("non-zero coefficients", side = 3L, line = 2, cex = 0.8)
  invisible(x)
}
