# Sufficient statistics of the Gaussian linear model: the posterior depends
# on the data only through N, the column means and the centred
# cross-products of (X, y), so these can be formed chunk by chunk, or by a
# database, and the rows never need to be in memory at once.
#
# Accumulation is numerically careful by per-chunk centring: every chunk is
# reduced to its own count, means and centred co-moment matrix, and chunks
# are merged by the parallel update for co-moments (Chan, Golub and LeVeque
# 1979):
#   n = n_a + n_b, d = m_b - m_a, m = m_a + d n_b / n,
#   C = C_a + C_b + d d' n_a n_b / n.
# No sum of raw squares is ever formed, so a column with mean 1e6 and sd 1
# loses nothing to cancellation, and the result does not depend on how the
# rows were cut into chunks beyond rounding.

#' Sufficient statistics of a linear regression
#'
#' Reduces the data of a linear regression to what its Gaussian likelihood
#' depends on: the number of rows \eqn{N}, the column means, the centred
#' cross-products \eqn{X'X}, \eqn{X'y} and \eqn{y'y}, the column standard
#' deviations and the largest absolute value of every column. The result
#' takes the place of \code{x} and \code{y} in \code{\link{bridge_reg}},
#' \code{\link{bridge_mode}} and \code{\link{bridge_path}}, so a design that
#' does not fit in memory can be fitted from chunks read one at a time or
#' from sums that a database computes.
#'
#' @section Sources:
#' \describe{
#'   \item{a matrix and a response}{\code{bridge_suffstat(x, y)}, with
#'     \code{x} a numeric matrix or data frame, as in \code{bridge_reg}.}
#'   \item{a formula}{\code{bridge_suffstat(y ~ ., data = df)}; factors are
#'     expanded as in \code{\link[stats]{lm}}, and the fit keeps what
#'     \code{predict} needs to build the design of new data.}
#'   \item{chunks}{a list of data frames or matrices, or a function that
#'     returns the next chunk on every call and \code{NULL} after the last,
#'     with the response in column \code{response} and the predictors in
#'     \code{predictors} (by default every other column). Only one chunk is
#'     in memory at a time, so a function that reads a file piece by piece
#'     (\code{read.csv} on an open connection with \code{nrows}, or
#'     \code{data.table::fread} with \code{skip} and \code{nrows}) bounds
#'     the memory by the size of a chunk.}
#'   \item{a database}{a DBI connection with a \code{table} (a name or a
#'     \code{\link[DBI]{Id}}) or a \code{query}; see the section below.}
#' }
#'
#' @section Numerical care:
#' Every chunk is centred at its own means before its cross-products are
#' formed, and chunks are merged by the parallel update for co-moments
#' (Chan, Golub and LeVeque), so that no raw sum of squares is formed: a
#' column with mean \eqn{10^6}{1e6} and standard deviation 1 keeps its full
#' precision. In a database the same is done in SQL: a first query computes
#' the count and the column means, and the second sums the products of the
#' columns shifted by these means; the small correction for the shift is
#' applied in R.
#'
#' The residual sum of squares of the least-squares fit, which the draws of
#' \eqn{\sigma^2}{sigma^2} start from, would follow from the statistics as
#' \eqn{y'y - \hat b'X'y}{y'y - b'X'y}, which cancels when the fit is close.
#' So a second pass over the rows (a third query in a database) sums the
#' squared residuals themselves, with and without intercept; the fits use
#' these. A function that returns chunks is read only once, and its
#' statistics go without (\code{rss} is \code{NULL}).
#'
#' @section Databases:
#' The sums are computed by the database (\code{SUM}, \code{AVG},
#' \code{MAX}), so no row leaves it. Rows with a \code{NULL} in any of the
#' columns used are left out. Table and column names enter the SQL only
#' through \code{\link[DBI]{dbQuoteIdentifier}} and a query only as a
#' subquery, so that no name can change what a statement does. Where a
#' backend limits the number of result columns, the products are split over
#' several queries of at most \code{max_columns} columns each.
#'
#' @section Fitting:
#' \code{bridge_reg(ss)}, \code{bridge_mode(ss, tau = ...)} and
#' \code{bridge_path(ss)} take the statistics in place of \code{x} and
#' \code{y}, with every other argument as for rows. The samplers and EM
#' read the data only through the cross-products and \eqn{N}, so the fit
#' runs on at most \eqn{P + 1} rows that have the cross-products of the
#' standardised data (the Cholesky factor of their matrix, or its
#' eigen-decomposition where it is singular), with the count of rows that
#' the draw of \eqn{\sigma^2}{sigma^2} uses set to \eqn{N}. It gives the
#' posterior of the full data: the mode, the path and the draws of the
#' mixture of normals equal those from the rows up to rounding, and the
#' mixture of triangles, which works in the coordinates of the singular
#' vectors (whose signs are arbitrary), samples the same posterior by
#' other draws. With \eqn{P \ge N}{P >= N} the statistics have rank below
#' \eqn{P} and the rows that stand for them are fewer than \eqn{P}, so the
#' mixture of normals takes its fast draw on those rows. A fit from
#' statistics keeps no rows: \code{predict} needs \code{newdata}, and
#' \code{fitted} and \code{residuals} are errors.
#'
#' @param x a numeric matrix or data frame of predictors; a formula; a list
#'   of chunks or a function returning the next chunk; or a DBI connection.
#' @param y the numeric response, one value per row of \code{x}; a data
#'   frame \code{x} without \code{y} is read as a single chunk.
#' @param formula,data,subset,na.action as in \code{\link[stats]{lm}}.
#' @param response the name of the response column of the chunks or of the
#'   table.
#' @param predictors the names of the predictor columns; \code{NULL} for
#'   every column but the response.
#' @param table the name of a table of the connection, or a
#'   \code{\link[DBI]{Id}}.
#' @param query an SQL query whose result holds the columns, in place of
#'   \code{table}.
#' @param max_columns the most result columns that one query may have.
#' @param ... not used.
#' @return An object of class \code{"bridge_suffstat"}: a list with
#'   \code{n}, \code{x_mean}, \code{y_mean}, \code{xx} (the centred
#'   \eqn{X'X}), \code{xy}, \code{yy}, \code{x_sd}, \code{x_max} (largest
#'   absolute value of every predictor), \code{y_max}, \code{rss} (the
#'   residual sums of squares of the least-squares fits with and without
#'   intercept, \code{NULL} when they were not summed or \eqn{X'X}{X'X} is
#'   singular), \code{intercept} (the
#'   default of the fits: \code{FALSE} for a formula without intercept) and,
#'   for a formula, its terms.
#' @seealso \code{\link{bridge_reg}}, \code{\link{bridge_mode}}
#' @examples
#' ss <- bridge_suffstat(y ~ ., data = diabetes)
#' ss
#' # the same statistics from chunks of 100 rows
#' chunks <- split(diabetes, ceiling(seq_len(nrow(diabetes)) / 100))
#' ss2 <- bridge_suffstat(chunks, response = "y")
#' all.equal(ss$xx, ss2$xx)
#' fit <- bridge_reg(ss, nsamp = 200, burn = 50, seed = 1)
#' coef(fit)
#' @export
bridge_suffstat <- function(x, ...) UseMethod("bridge_suffstat")

#' @rdname bridge_suffstat
#' @export
bridge_suffstat.default <- function(x, y, ...) {
  reject_unknown(...)
  checked <- check_xy(x, y)
  z <- cbind(checked$x, y = checked$y)
  ss <- suffstat_from_moments(chunk_moments(z), colnames(checked$x))
  with_residuals(ss, function(fits) chunk_residuals(z, fits))
}

#' @rdname bridge_suffstat
#' @export
bridge_suffstat.formula <- function(formula, data, subset, na.action, ...) {
  reject_unknown(...)
  design <- formula_design(match.call(expand.dots = FALSE), parent.frame())
  ss <- bridge_suffstat.default(design$x, design$y)
  ss$intercept <- design$intercept
  keep_formula(ss, design, match.call())
}

#' @rdname bridge_suffstat
#' @export
bridge_suffstat.list <- function(x, response, predictors = NULL, ...) {
  reject_unknown(...)
  if (length(x) == 0L) fail("'x' is an empty list of chunks")
  open_chunks <- function() {
    k <- 0L
    function() {
      k <<- k + 1L
      if (k <= length(x)) x[[k]]
    }
  }
  accumulate_chunks(open_chunks, response, predictors)
}

#' @rdname bridge_suffstat
#' @export
bridge_suffstat.function <- function(x, response, predictors = NULL, ...) {
  reject_unknown(...)
  # A reader runs once: there is no second pass for the residuals.
  accumulate_chunks(function() x, response, predictors, again = FALSE)
}

#' @rdname bridge_suffstat
#' @export
bridge_suffstat.data.frame <- function(x, y, response, predictors = NULL, ...) {
  if (!missing(y)) {
    if (!missing(response) || !is.null(predictors)) {
      fail("give either 'y', or 'response' (and 'predictors'), not both")
    }
    return(bridge_suffstat.default(x, y, ...))
  }
  reject_unknown(...)
  open_chunks <- function() {
    done <- FALSE
    function() {
      if (!done) {
        done <<- TRUE
        x
      }
    }
  }
  accumulate_chunks(open_chunks, response, predictors)
}

# Reads chunks until the reader from open_chunks() returns NULL, merging
# their moments; the column set is fixed by the first chunk. With 'again',
# a second reader from open_chunks() gives the residual sums of squares.
accumulate_chunks <- function(open_chunks, response, predictors, again = TRUE) {
  if (missing(response) || !is.character(response) || length(response) != 1L ||
      is.na(response)) {
    fail("'response' must be the name of the response column")
  }
  if (!is.null(predictors) && (!is.character(predictors) || anyNA(predictors) ||
                               length(predictors) < 1L)) {
    fail("'predictors' must be NULL or the names of the predictor columns")
  }
  moments <- NULL
  k <- 0L
  next_chunk <- open_chunks()
  repeat {
    chunk <- next_chunk()
    if (is.null(chunk)) break
    k <- k + 1L
    if (is.null(predictors)) predictors <- setdiff(colnames(chunk), response)
    # The columns go straight to chunk_moments(), which centres them in
    # place; nothing of this chunk stays referenced while the next is read.
    current <- chunk_moments(chunk_columns(chunk, response, predictors, k))
    chunk <- NULL
    collect_chunk_garbage()
    if (current$n > 0) {
      moments <- if (is.null(moments)) current else merge_moments(moments, current)
    }
  }
  if (is.null(moments)) fail("no chunk was read: the first call returned NULL")
  ss <- suffstat_from_moments(moments, predictors)
  if (!again) return(ss)
  with_residuals(ss, function(fits) {
    next_chunk <- open_chunks()
    total <- NULL
    k <- 0L
    repeat {
      chunk <- next_chunk()
      if (is.null(chunk)) break
      k <- k + 1L
      sums <- chunk_residuals(chunk_columns(chunk, response, predictors, k), fits)
      total <- if (is.null(total)) sums else Map(`+`, total, sums)
      chunk <- NULL
      collect_chunk_garbage()
    }
    total
  })
}

# The working copies of a chunk are garbage once its moments are merged; a
# collection of the youngest generation (cheap, whatever else the session
# holds) frees them before the next chunk is read, so that the memory
# stays near that of one chunk rather than of the several that R would
# otherwise let pile up between its own collections.
collect_chunk_garbage <- function() invisible(gc(verbose = FALSE))

# The predictor columns and then the response of one chunk, as a numeric
# matrix, checked.
chunk_columns <- function(chunk, response, predictors, k) {
  if (!is.data.frame(chunk) && !is.matrix(chunk)) {
    fail("chunk %d is neither a data frame nor a matrix", k)
  }
  columns <- c(predictors, response)
  absent <- setdiff(columns, colnames(chunk))
  if (length(absent)) fail("chunk %d has no column '%s'", k, absent[1L])
  if (length(predictors) < 1L) fail("there are no predictor columns besides '%s'", response)
  if (is.data.frame(chunk)) {
    # Column by column, so that a data.table is read without a copy.
    z <- lapply(columns, function(name) chunk[[name]])
    numeric <- vapply(z, function(col) is.numeric(col) && !is.object(col), TRUE)
    if (!all(numeric)) {
      fail("column '%s' of chunk %d is not numeric", columns[!numeric][1L], k)
    }
    rows <- length(z[[1L]])
    z <- unlist(z, use.names = FALSE)
    dim(z) <- c(rows, length(columns))
  } else {
    z <- chunk[, columns, drop = FALSE]
  }
  if (!is.numeric(z)) fail("chunk %d is not numeric", k)
  storage.mode(z) <- "double"
  if (anyNA(z)) fail("chunk %d contains missing values", k)
  # Without missing values the sum is finite unless a value is infinite
  # (values large enough to overflow it are refused later), and it makes
  # no logical copy of the chunk.
  if (!is.finite(sum(z))) fail("chunk %d contains infinite values", k)
  z
}

# Count, means, centred co-moments and largest absolute values of the
# columns of z, centring z column by column (in place when the caller holds
# no other reference to it). The mean is refined by the mean s of the
# centred columns, which corrects the first mean's rounding:
# sum (z - m - s)(z - m - s)' = sum (z - m)(z - m)' - n s s'.
chunk_moments <- function(z) {
  n <- nrow(z)
  if (n == 0L) return(list(n = 0))
  mean <- colMeans(z)
  big <- numeric(ncol(z))
  for (j in seq_len(ncol(z))) {
    big[j] <- max(abs(range(z[, j])))
    z[, j] <- z[, j] - mean[j]
  }
  shift <- colMeans(z)
  list(n = n, mean = mean + shift, comoment = crossprod(z) - n * tcrossprod(shift),
       max = big)
}

merge_moments <- function(a, b) {
  n <- a$n + b$n
  d <- b$mean - a$mean
  list(n = n, mean = a$mean + d * (b$n / n),
       comoment = a$comoment + b$comoment + tcrossprod(d) * (a$n * (b$n / n)),
       max = pmax(a$max, b$max))
}

# The statistics object from the moments of (predictors, response), the
# response last.
suffstat_from_moments <- function(moments, predictors) {
  K <- length(moments$mean)
  P <- K - 1L
  n <- moments$n
  if (n < 2) fail("at least 2 observations are needed; there are %.0f", n)
  if (any(moments$max > 1e150)) {
    fail("column '%s' has values of size up to %.3g, whose squares overflow; rescale it",
         c(predictors, "response")[which(moments$max > 1e150)[1L]], max(moments$max))
  }
  C <- moments$comoment
  C <- (C + t(C)) / 2
  xx <- C[seq_len(P), seq_len(P), drop = FALSE]
  dimnames(xx) <- list(predictors, predictors)
  structure(list(
    n = n,
    x_mean = stats::setNames(moments$mean[seq_len(P)], predictors),
    y_mean = moments$mean[[K]],
    xx = xx,
    xy = stats::setNames(C[seq_len(P), K], predictors),
    yy = C[K, K],
    x_sd = stats::setNames(sqrt(diag(xx) / (n - 1)), predictors),
    x_max = stats::setNames(moments$max[seq_len(P)], predictors),
    y_max = moments$max[[K]],
    intercept = TRUE,
    coef_names = predictors), class = "bridge_suffstat")
}

#' @export
print.bridge_suffstat <- function(x, digits = 4, ...) {
  cat(sprintf("Sufficient statistics of a linear regression: N = %.0f, %d predictors\n\n",
              x$n, length(x$x_mean)))
  print(signif(data.frame(mean = c(x$x_mean, response = x$y_mean),
                          sd = c(x$x_sd, sqrt(x$yy / (x$n - 1)))), digits))
  invisible(x)
}

# The residual sums of squares at the least-squares fits, with and without
# intercept, from a second pass over the rows. From the statistics alone
# they would be y'y - b'X'y, which cancels when the fit is close; from the
# rows they are exact to rounding. The pass, residuals(fits), sums for each
# fit the squared residuals r of a coefficient vector b near the fit and
# the gradient g = X'r; since the sum of squares is quadratic in b, its
# minimum is sum r^2 - g' (X'X)^-1 g, where the small correction does not
# need b to be accurate. Left out (NULL) when X'X is singular.
with_residuals <- function(ss, residuals) {
  fits <- least_squares_fits(ss)
  if (is.null(fits)) return(ss)
  sums <- residuals(fits)
  P <- length(ss$x_mean)
  minimum <- function(sums, xx) {
    g <- sums[1L + seq_len(P)]
    max(sums[[1L]] - sum(g * scaled_solve(xx, g)), 0)
  }
  ss$rss <- c(centred = minimum(sums$centred, ss$xx), raw = minimum(sums$raw, fits$raw_xx))
  ss
}

least_squares_fits <- function(ss) {
  raw_xx <- ss$xx + ss$n * tcrossprod(ss$x_mean)
  raw_xy <- ss$xy + ss$n * ss$x_mean * ss$y_mean
  centred <- scaled_solve(ss$xx, ss$xy)
  raw <- scaled_solve(raw_xx, raw_xy)
  if (is.null(centred) || is.null(raw)) return(NULL)
  list(centred = centred, raw = raw, raw_xx = raw_xx, x_mean = ss$x_mean, y_mean = ss$y_mean)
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

# The sums of the squared residuals and of the gradient over the rows of z
# (predictors, then the response) for both fits, a column at a time, so
# that no copy of z is made; the centred residuals are formed from
# centred columns.
chunk_residuals <- function(z, fits) {
  K <- ncol(z)
  P <- K - 1L
  raw <- z[, K]
  centred <- raw - fits$y_mean
  for (j in seq_len(P)) {
    raw <- raw - z[, j] * fits$raw[[j]]
    centred <- centred - (z[, j] - fits$x_mean[[j]]) * fits$centred[[j]]
  }
  g_raw <- g_centred <- numeric(P)
  for (j in seq_len(P)) {
    g_raw[j] <- sum(z[, j] * raw)
    g_centred[j] <- sum((z[, j] - fits$x_mean[[j]]) * centred)
  }
  list(centred = c(sum(centred^2), g_centred), raw = c(sum(raw^2), g_raw))
}
