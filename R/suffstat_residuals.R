# The residual sums of squares of the least-squares fits, with and without
# intercept. From the statistics alone the first would be y'y - b'X'y,
# which cancels when the fit is close; summed from the rows it is exact to
# rounding. A pass over the rows sums the squared residuals r at
# coefficients b0 near the fit and the gradient g = X'r (columns centred);
# since the sum of squares is quadratic in b, its minimum is
# sum r^2 - g' (X'X)^-1 g, where the small correction does not need b0 to
# be accurate. The fit without intercept is the fit with intercept held at
# 0, so its residual sum of squares exceeds that of the fit with intercept
# by m^2 / (1/n + x' (X'X)^-1 x), m the fitted intercept and x the means
# of the predictors: a positive term, which does not cancel, and no
# product of uncentred columns (ill conditioned where the means are large)
# is solved with.

# ss with its residual sums of squares from 'sums', c(sum r^2, g) for the
# fit with intercept; left out when X'X is singular.
with_residuals <- function(ss, sums) {
  fits <- least_squares_fits(ss)
  if (is.null(fits) || is.null(sums)) return(ss)
  g <- sums[1L + seq_along(ss$x_mean)]
  rss_residuals(ss, max(sums[[1L]] - sum(g * scaled_solve(ss$xx, g)), 0), fits)
}

# Both residual sums of squares from that of the fit with intercept.
rss_residuals <- function(ss, centred, fits = least_squares_fits(ss)) {
  m <- ss$y_mean - sum(ss$x_mean * fits$centred)
  spread <- 1 / ss$n + sum(ss$x_mean * scaled_solve(ss$xx, ss$x_mean))
  ss$rss <- c(centred = centred, raw = centred + m^2 / spread)
  ss
}

least_squares_fits <- function(ss) {
  centred <- scaled_solve(ss$xx, ss$xy)
  if (!is.null(centred)) list(centred = centred)
}

# solve(a, b) for a symmetric positive definite a, equilibrated by its
# diagonal so that columns on different scales do not look singular; NULL
# when a is singular all the same.
scaled_solve <- function(a, b) {
  d <- sqrt(diag(a))
  if (any(!is.finite(d) | d == 0)) return(NULL)
  x <- tryCatch(solve(a / tcrossprod(d), b / d), error = function(e) NULL)
  if (!is.null(x)) x / d
}

# The residual sum of squares of the fit with intercept to the union of
# several summaries, from theirs: the sum of squares of part k is quadratic
# in the coefficients with its minimum rss_k at the part's own fit b_k, so
# at the joint fit b it is rss_k + (b - b_k)' X_k'X_k (b - b_k) + n_k u_k^2,
# u_k the gap between the part's means and the joint fit through them: a
# sum of non-negative terms that does not cancel. NULL when a part has
# none.
merged_rss <- function(parts, ss) {
  fits <- least_squares_fits(ss)
  if (is.null(fits) || any(vapply(parts, function(p) is.null(p$rss), TRUE))) return(NULL)
  total <- 0
  for (part in parts) {
    own <- least_squares_fits(part)
    if (is.null(own)) return(NULL)
    dx <- mean_gap(part, ss)
    u <- dx[[length(dx)]] - sum(dx[-length(dx)] * fits$centred)
    d <- fits$centred - own$centred
    total <- total + part$rss[["centred"]] + part$n * u^2 + sum(d * (part$xx %*% d))
  }
  rss_residuals(ss, total, fits)$rss
}

# The part's means less the joint means (predictors, response last),
# formed from their references and shifts so that large means cancel
# exactly.
mean_gap <- function(part, ss) {
  (part$centre$reference - ss$centre$reference) + (part$centre$shift - ss$centre$shift)
}
