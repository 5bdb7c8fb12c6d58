# Sufficient statistics of the Gaussian linear model: the posterior depends
# on the data only through N, the column means and the centred
# cross-products of (X, y), so these can be formed chunk by chunk, or by a
# database, and the rows never need to be in memory at once. The sources
# live in their own files: rows and formulas here, chunks
# (suffstat_chunks.R), formulas over chunks and tables
# (suffstat_formula_source.R), databases (suffstat_sql*.R), sources in
# parallel (suffstat_parallel.R); the sums in suffstat_accumulate.R.

#' Sufficient statistics of a linear regression
#'
#' Reduces the data of a linear regression to what its Gaussian likelihood
#' depends on: the number of rows \eqn{N}, the column means, the centred
#' cross-products \eqn{X'X}, \eqn{X'y} and \eqn{y'y}, the column standard
#' deviations and the largest absolute value of every column. The result
#' takes the place of \code{x} and \code{y} in \code{\link{bridge_reg}},
#' \code{\link{bridge_mode}} and \code{\link{bridge_path}}, so a design that
#' does not fit in memory can be fitted from chunks read one at a time or
#' from a database.
#'
#' @section Sources:
#' \describe{
#'   \item{a matrix and a response}{\code{bridge_suffstat(x, y)}, with
#'     \code{x} a numeric matrix or data frame, as in \code{bridge_reg}.}
#'   \item{a formula}{\code{bridge_suffstat(y ~ ., data = df)}; factors are
#'     expanded as in \code{\link[stats]{lm}}, and the fit keeps what
#'     \code{predict} needs to build the design of new data. \code{data}
#'     may also be a list of chunks, a function returning chunks, or a DBI
#'     connection with \code{table} or \code{query}: see \emph{Formulas over
#'     chunks and tables}.}
#'   \item{chunks}{a list of data frames or matrices, or a function that
#'     returns the next chunk on every call and \code{NULL} after the last,
#'     with the response in column \code{response} and the predictors in
#'     \code{predictors} (by default every other column). Only one chunk is
#'     in memory at a time and each is read once, so a function that reads
#'     a file piece by piece (\code{read.csv} on an open connection with
#'     \code{nrows}, or \code{scan} with \code{nmax}) bounds the memory by
#'     the size of a chunk. \code{NULL} elements of a list are skipped.
#'     Chunks with missing values are refused.}
#'   \item{a database}{a DBI connection with a \code{table} (a name or a
#'     \code{\link[DBI]{Id}}) or a \code{query}; see \emph{Databases}.}
#'   \item{several sources}{a list of sources with \code{parallel = TRUE},
#'     or a list of statistics objects; see \emph{Parallel summaries}.}
#' }
#'
#' @section Numerical care:
#' The sums are taken about a fixed reference, the means of the first
#' chunk: the differences from it are exact where the columns have large
#' means, and the means and centred cross-products follow at the end with
#' a small correction, so that a column with mean \eqn{10^9}{1e9} and
#' standard deviation 1 keeps its full precision however the rows are
#' ordered or cut into chunks. Columns whose squares overflow (values above
#' \eqn{10^{150}}{1e150}) or underflow (all values below
#' \eqn{10^{-150}}{1e-150}) are refused: rescale them.
#'
#' The residual sum of squares of the least-squares fit, which the draws of
#' \eqn{\sigma^2}{sigma^2} start from, would follow from the statistics as
#' \eqn{y'y - \hat b'X'y}{y'y - b'X'y}, which cancels when the fit is close.
#' So the same pass over the rows sums the squared residuals themselves, at
#' coefficients from the first chunk, and their gradient; as the sum of
#' squares is quadratic in the coefficients, its minimum follows exactly
#' (\code{rss}). That of the fit without intercept follows from it.
#'
#' @section Databases:
#' Two routes, chosen by \code{route}:
#' \describe{
#'   \item{\code{"fetch"}}{one statement selects the columns and its rows
#'     are fetched in chunks of \code{chunk_rows} and summed in R, in one
#'     pass (on PostgreSQL through a cursor, so that no more than a chunk is
#'     held on the client).}
#'   \item{\code{"aggregate"}}{the database sums the products itself
#'     (\code{SUM}, \code{MAX}), so that no row leaves it: one statement
#'     sums the columns shifted by a reference near their means (from a
#'     sample of the rows) and their products, and the residuals at
#'     coefficients from the sample. Where a backend limits the number of
#'     result columns, the sums are split over several statements of at
#'     most \code{max_columns} columns, each of which counts its rows and
#'     sums the response again: statements that saw different rows (a query
#'     with \code{random()}) are refused.}
#'   \item{\code{"auto"}}{(the default) the faster one for the backend, as
#'     \code{bench/bigdata.R} measures them: the fetch route on SQLite, whose
#'     interpreter makes the aggregate route many times slower, and on
#'     other backends; the aggregate route on PostgreSQL for up to 40
#'     columns.}
#' }
#' Every statement of a call runs in one read-only transaction that sees
#' one snapshot of the data: on PostgreSQL \code{REPEATABLE READ READ
#' ONLY}, on SQLite a read transaction with \code{PRAGMA query_only}, so
#' that rows written meanwhile by others are not seen and nothing can be
#' written. Inside a transaction the caller has open, the call runs in it
#' (on PostgreSQL behind a savepoint that it rolls back) and leaves it
#' open.
#'
#' Table and column names enter the SQL only through
#' \code{\link[DBI]{dbQuoteIdentifier}}. A \code{query} must be one
#' \code{SELECT} (or \code{WITH} or \code{VALUES}) statement, which enters
#' as a subquery: text that holds a statement separator outside quotes and
#' comments (under the quoting of any dialect) or parentheses that do not
#' balance is refused, and PostgreSQL prepares it as a single statement.
#' Columns of text are refused by name (on SQLite also numbers columns that
#' hold some text, which a cast would read as 0); cast or clean them in a
#' query. Rows with a \code{NULL} in any of the columns used are left out,
#' and counted in \code{dropped}. An error of the database is reported
#' with its own message.
#'
#' @section Formulas over chunks and tables:
#' With \code{data} a list of chunks, a function returning chunks or a DBI
#' connection (with \code{table} or \code{query}), every chunk goes through
#' \code{\link[stats]{model.frame}} and \code{\link[stats]{model.matrix}} as
#' \code{lm} would take it, with interactions, transformations and factors.
#' The levels of every factor (or column of text) are fixed for the whole
#' source, so that every chunk expands into the same columns: from a first
#' pass over a list of chunks, from \code{SELECT DISTINCT} in a database
#' (in the same snapshot), or from \code{xlev}, a named list of levels
#' (needed for a function, which is read once). Rows with missing values
#' are left out by \code{na.action} (by default) and counted.
#'
#' @section Parallel summaries:
#' A list of sources with \code{parallel = TRUE} is summarised on the
#' session's \code{\link[future]{plan}}, each source as one future (on
#' \code{multisession} workers, a cluster, or a scheduler through
#' \code{future.batchtools}), and the summaries are merged into the
#' statistics of all the rows. A source is a data frame or matrix, a list
#' of chunks, or a function that returns chunks; a function is called on
#' its worker, so it should open its file or connection there, on its
#' first call. A list of statistics objects (made anywhere, say one per
#' machine) is merged the same way: the merge moves their sums to one
#' reference exactly, and the residual sums of squares of the union follow
#' from theirs without cancellation.
#'
#' @section Progress:
#' Chunks and passes signal their progress through \pkg{progressr}, when
#' it is installed: \code{progressr::with_progress(bridge_suffstat(...))},
#' or \code{progressr::handlers(global = TRUE)} once, shows it.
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
#' posterior of the full data: the mode and the path equal those from the
#' rows up to rounding, as do the draws of the mixture of normals when
#' \eqn{P < N}{P < N} (with \eqn{P \ge N}{P >= N} its fast draw runs on
#' other rows, so its draws differ, from the same posterior); the
#' mixture of triangles, which works in the coordinates of the singular
#' vectors (whose signs are arbitrary), samples the same posterior by
#' other draws. With \eqn{P \ge N}{P >= N} the statistics have rank below
#' \eqn{P} and the rows that stand for them are fewer than \eqn{P}, so the
#' mixture of normals takes its fast draw on those rows. A fit from
#' statistics keeps no rows: \code{predict} needs \code{newdata} (columns
#' it does not use are ignored), and \code{fitted} and \code{residuals} are
#' errors.
#'
#' @param x a numeric matrix or data frame of predictors; a formula; a list
#'   of chunks, of sources or of statistics objects; a function returning
#'   the next chunk; or a DBI connection.
#' @param y the numeric response, one value per row of \code{x}; a data
#'   frame \code{x} without \code{y} is read as a single chunk.
#' @param formula,subset,na.action as in \code{\link[stats]{lm}}
#'   (\code{subset} only for data in memory).
#' @param data a data frame, as in \code{lm}; or a list of chunks, a
#'   function returning chunks, or a DBI connection.
#' @param xlev for a formula over chunks or a table: a named list of the
#'   levels of factors (and columns of text), in place of a first pass.
#' @param response the name of the response column of the chunks or of the
#'   table.
#' @param predictors the names of the predictor columns; \code{NULL} for
#'   every column but the response.
#' @param parallel summarise the elements of the list \code{x} as separate
#'   sources on the current \code{future} plan, and merge them.
#' @param table the name of a table of the connection, or a
#'   \code{\link[DBI]{Id}}.
#' @param query one SQL \code{SELECT} statement whose result holds the
#'   columns, in place of \code{table}.
#' @param route how a database is read: \code{"auto"}, \code{"fetch"} or
#'   \code{"aggregate"} (see \emph{Databases}).
#' @param chunk_rows the rows of a database fetched at a time.
#' @param max_columns the most result columns that one query may have.
#' @param ... for a formula over chunks or a table: \code{table},
#'   \code{query} and \code{chunk_rows}; for a parallel summary, the
#'   arguments of each source's summary; otherwise not used.
#' @return An object of class \code{"bridge_suffstat"}: a list with
#'   \code{n}, \code{x_mean}, \code{y_mean}, \code{xx} (the centred
#'   \eqn{X'X}), \code{xy}, \code{yy}, \code{x_sd}, \code{x_max} (largest
#'   absolute value of every predictor), \code{y_max}, \code{rss} (the
#'   residual sums of squares of the least-squares fits with and without
#'   intercept, \code{NULL} when \eqn{X'X}{X'X} is singular),
#'   \code{dropped} (rows left out for missing values), \code{intercept}
#'   (the default of the fits: \code{FALSE} for a formula without
#'   intercept) and, for a formula, its terms and factor levels.
#' @seealso \code{\link{bridge_reg}}, \code{\link{bridge_mode}}
#' @examples
#' ss <- bridge_suffstat(y ~ ., data = diabetes)
#' ss
#' # the same statistics from chunks of 100 rows
#' chunks <- split(diabetes, ceiling(seq_len(nrow(diabetes)) / 100))
#' ss2 <- bridge_suffstat(chunks, response = "y")
#' all.equal(ss$xx, ss2$xx)
#' fit <- bridge_reg(ss, seed = 1)
#' coef(fit)
#'
#' # A formula with a factor and an interaction over chunks: the levels of
#' # 'sex' are found by a first pass over the list.
#' d <- transform(diabetes, sex = factor(sex, labels = c("a", "b")))
#' parts <- split(d, rep(1:4, length.out = nrow(d)))
#' bridge_suffstat(y ~ age + sex + bmi + bmi:bp, data = parts)
#'
#' # A table of a database, read in chunks of 100 rows inside one read-only
#' # transaction, and the same formula over it.
#' if (requireNamespace("RSQLite", quietly = TRUE)) {
#'   con <- DBI::dbConnect(RSQLite::SQLite(), ":memory:")
#'   DBI::dbWriteTable(con, "diabetes", d)
#'   print(bridge_suffstat(con, table = "diabetes", response = "y",
#'                         predictors = c("age", "bmi", "bp"), chunk_rows = 100))
#'   by_table <- bridge_suffstat(y ~ age + sex + bmi + bmi:bp, data = con,
#'                               table = "diabetes")
#'   # a query enters as one statement; the database sums the products
#'   bridge_suffstat(con, query = "SELECT age, bmi, y FROM diabetes WHERE age > 0",
#'                   response = "y", route = "aggregate")
#'   DBI::dbDisconnect(con)
#'   fit <- bridge_mode(by_table, tau = 0.05, sig2 = 3000)
#'   predict(fit, d[1:3, ])
#' }
#'
#' # Several files, each summarised by its own future (here run one after
#' # the other; plan(multisession) would run them on workers) and merged.
#' files <- vapply(1:3, function(i) tempfile(fileext = ".rds"), "")
#' for (i in 1:3) saveRDS(parts[[i]][c("age", "bmi", "bp", "y")], files[i])
#' readers <- lapply(files, function(file) {
#'   force(file)
#'   function() {
#'     if (is.null(file)) return(NULL)
#'     chunk <- readRDS(file)
#'     file <<- NULL
#'     chunk
#'   }
#' })
#' if (requireNamespace("future.apply", quietly = TRUE)) {
#'   bridge_suffstat(readers, response = "y", parallel = TRUE)
#' }
#' unlink(files)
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
  # Without missing values na.omit() changes nothing, yet it tests every
  # column of every row: the frame is built without it first, and again
  # with it only if a value is missing.
  env <- parent.frame()
  quick <- call
  if (is.null(call$na.action) && identical(getOption("na.action"), "na.omit")) {
    quick$na.action <- quote(stats::na.pass)
  }
  mf <- formula_frame(quick, env)
  if (!identical(quick, call) && anyNA(mf)) mf <- formula_frame(call, env)
  terms <- attr(mf, "terms")
  if (attr(terms, "response") == 0L) fail("'formula' needs a response on its left-hand side")
  # Text becomes a factor once, with the levels of the whole frame, so that
  # every block of rows expands into the same columns.
  for (name in names(mf)) if (is.character(mf[[name]])) mf[[name]] <- factor(mf[[name]])
  # The design is built a block of rows at a time: model.matrix() of the
  # whole frame would copy it, with a name for every row.
  acc <- NULL
  step <- max(1024L, 2^21 %/% (length(mf) + 1L))
  for (first in seq(1L, nrow(mf), by = step)) {
    part <- frame_block(mf[first:min(nrow(mf), first + step - 1L), , drop = FALSE], terms, 1L)
    if (is.null(acc)) {
      acc <- new_accumulator(part$names)
      contrasts <- part$contrasts
    }
    acc <- accumulate(acc, part$z)
  }
  ss <- finish_accumulator(acc, dropped = length(attr(mf, "na.action")))
  ss$intercept <- attr(terms, "intercept") == 1L
  keep_formula(ss, list(terms = terms, xlevels = stats::.getXlevels(terms, mf),
                        contrasts = contrasts, na.action = attr(mf, "na.action")), match.call())
}

# The statistics of rows in memory, a block of rows at a time, so that the
# working copies stay small whatever the size of x.
rows_suffstat <- function(x, y) {
  acc <- new_accumulator(c(colnames(x), "y"))
  step <- max(1024L, 2^21 %/% (ncol(x) + 1L))
  for (first in seq(1L, nrow(x), by = step)) {
    rows <- first:min(nrow(x), first + step - 1L)
    block <- cbind(x[rows, , drop = FALSE], y[rows], deparse.level = 0)
    dimnames(block) <- NULL
    acc <- accumulate(acc, block)
  }
  finish_accumulator(acc)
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

