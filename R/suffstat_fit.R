# Fits from sufficient statistics. The samplers and EM read the data only
# through X'X, X'y, y'y and the number of rows N, so any rows (X*, y*) with
# the same cross-products give the same posterior. From the (P + 1) x
# (P + 1) cross-product matrix of the standardised (X, y) we take its
# Cholesky factor R (or, when it is singular, the square root of its
# eigen-decomposition): the columns of R are such rows, at most P + 1 of
# them. The error variance's conditional draw also counts the rows, as
# N / 2 + sig2_shape, so the rows' deficit is carried by the shape handed to
# the sampler.

#' @rdname bridge_reg
#' @export
bridge_reg.bridge_suffstat <- function(x, y = NULL, ..., intercept = x$intercept) {
  fit <- bridge_reg.default(x, y, ..., intercept = intercept)
  fit$call <- match.call()
  fit$x_sd <- x$x_sd
  keep_suffstat_terms(fit, x)
}

#' @rdname bridge_mode
#' @export
bridge_mode.bridge_suffstat <- function(x, y = NULL, ..., intercept = x$intercept) {
  fit <- bridge_mode.default(x, y, ..., intercept = intercept)
  fit$call <- match.call()
  keep_suffstat_terms(fit, x)
}

#' @rdname bridge_path
#' @export
bridge_path.bridge_suffstat <- function(x, y = NULL, ..., intercept = x$intercept) {
  fit <- bridge_path.default(x, y, ..., intercept = intercept)
  fit$call <- match.call()
  fit
}

# The data of a fit from statistics, in the form matrix_design() gives: no
# rows, the counts and names, and the statistics.
suffstat_data <- function(ss, y, intercept) {
  if (!is.null(y)) {
    fail("'y' is not used with sufficient statistics, which hold the response")
  }
  list(x = NULL, y = NULL, intercept = check_flag(intercept, "intercept"),
       N = ss$n, P = length(ss$x_mean), names = names(ss$x_mean),
       x_sd = ss$x_sd, suffstat = ss)
}

# The standardised model, as standardise() builds it from rows, with the
# rows X* and y* in place of the data.
suffstat_design <- function(ss, standardize, intercept) {
  P <- length(ss$x_mean)
  n <- ss$n
  C <- rbind(cbind(ss$xx, ss$xy), c(ss$xy, ss$yy))
  if (!intercept) C <- C + n * tcrossprod(c(ss$x_mean, ss$y_mean))
  x_center <- if (intercept) ss$x_mean else stats::setNames(rep(0, P), names(ss$x_mean))
  y_center <- if (intercept) ss$y_mean else 0
  x_scale <- stats::setNames(rep(1, P), names(ss$x_mean))
  if (standardize) {
    x_scale[] <- sqrt(diag(C)[seq_len(P)] / (n - 1))
    flat <- x_scale <= sqrt(.Machine$double.eps) * ss$x_max | x_scale == 0
    if (any(flat)) {
      fail("'x' column '%s' is %s and cannot be standardised; drop it or set standardize = FALSE",
           names(x_scale)[flat][1], if (intercept) "constant" else "zero")
    }
  }
  D <- c(1 / x_scale, 1)
  rows <- gram_rows(C * tcrossprod(D))
  # The last pivot of the Cholesky factor is the residual sum of squares of
  # the least-squares fit, there formed as y'y - b'X'y; the one summed from
  # the rows is exact to rounding where the fit is close.
  rss <- ss$rss[[if (intercept) "centred" else "raw"]]
  if (isTRUE(attr(rows, "cholesky")) && length(rss) == 1L) rows[P + 1L, P + 1L] <- sqrt(rss)
  x <- rows[, seq_len(P), drop = FALSE]
  colnames(x) <- names(ss$x_mean)
  list(x = x, y = rows[, P + 1L], x_center = x_center, x_scale = x_scale,
       y_center = y_center)
}

# Rows R with R'R = C for a symmetric positive semi-definite C: the
# Cholesky factor, or, when C is singular, sqrt(values) times the
# eigenvectors of the values that rounding does not explain (so that a
# rank-r C gives r rows).
gram_rows <- function(C) {
  R <- tryCatch(chol(C), error = function(e) NULL)
  if (!is.null(R)) return(structure(R, cholesky = TRUE))
  e <- eigen(C, symmetric = TRUE)
  keep <- e$values > max(e$values) * nrow(C) * .Machine$double.eps
  sqrt(e$values[keep]) * t(e$vectors[, keep, drop = FALSE])
}

# The standardised model of either kind of data; 'rotate' rotates rows of
# data off the constant direction (statistics come as rows of their own,
# already orthogonal to the constant when centred).
model_design <- function(data, standardize, rotate = FALSE) {
  if (is.null(data$suffstat)) {
    standardise(data$x, data$y_fit, standardize, data$intercept, rotate)
  } else {
    suffstat_design(data$suffstat, standardize, data$intercept)
  }
}

# The prior as the sampler must see it for the rows it is given: the rows'
# deficit against the N of the data goes into the shape of sigma^2.
rows_prior <- function(prior, data, rows) {
  prior$sig2_shape <- prior$sig2_shape + (data$N - rows) / 2
  prior
}

# What predict() needs from statistics made from a formula.
keep_suffstat_terms <- function(fit, ss) {
  for (name in c("terms", "xlevels", "contrasts")) fit[[name]] <- ss[[name]]
  fit
}

# The standard deviations of the predictors of a fit, from its rows or from
# the statistics it was made from.
predictor_sds <- function(object) {
  if (is.null(object$x)) object$x_sd else apply(object$x, 2L, stats::sd)
}

# The rows of the data of a fit, for the methods that need them.
fit_rows <- function(object, what) {
  if (is.null(object$x)) {
    fail("%s: this fit was made from sufficient statistics and holds no rows of data",
         what)
  }
  object$x
}
