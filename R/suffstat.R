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
  rows_suffstat(checked$x, checked$y)
}

#' @rdname bridge_suffstat
#' @export
bridge_suffstat.formula <- function(formula, data, subset, na.action, ..., xlev = NULL) {
  call <- match.call(expand.dots = FALSE)
  if (!missing(data) && (is.function(data) || inherits(data, "DBIConnection") ||
                         (is.list(data) && !is.data.frame(data) &&
                          all(vapply(data, function(d) is.null(d) || is.data.frame(d), TRUE))))) {
    return(formula_source_suffstat(formula, data, call, ..., xlev = xlev))
  }
  reject_unknown(...)
  if (!is.null(xlev)) fail("'xlev' is for a formula over chunks or a table")
  design <- formula_design(call, parent.frame())
  ss <- rows_suffstat(design$x, design$y, dropped = length(design$na.action))
  ss$intercept <- design$intercept
  keep_formula(ss, design, match.call())
}

# The statistics of rows in memory, a block of rows at a time, so that the
# working copies stay small whatever the size of x.
rows_suffstat <- function(x, y, dropped = 0) {
  acc <- new_accumulator(c(colnames(x), "y"))
  step <- max(1024L, 2^21 %/% (ncol(x) + 1L))
  for (first in seq(1L, nrow(x), by = step)) {
    rows <- first:min(nrow(x), first + step - 1L)
    block <- cbind(x[rows, , drop = FALSE], y[rows], deparse.level = 0)
    dimnames(block) <- NULL
    acc <- accumulate(acc, block)
  }
  finish_accumulator(acc, dropped)
}

#' @export
print.bridge_suffstat <- function(x, digits = 4, ...) {
  dropped <- if (is.null(x$dropped)) 0 else x$dropped
  cat(sprintf("Sufficient statistics of a linear regression: N = %.0f%s, %d predictors\n\n",
              x$n, if (dropped > 0) sprintf(" (%.0f dropped for missing values)", dropped) else "",
              length(x$x_mean)))
  print(signif(data.frame(mean = c(x$x_mean, response = x$y_mean),
                          sd = c(x$x_sd, sqrt(x$yy / (x$n - 1)))), digits))
  invisible(x)
}

