# Sufficient statistics of a table or query through DBI. Two routes: the
# rows are fetched in chunks and summed in R (one pass, one statement), or
# the database sums them itself in three passes of aggregate queries, so
# that no row leaves it. Either runs in one read-only snapshot
# (with_read_snapshot()); names enter the SQL only through
# dbQuoteIdentifier(), a query only as one checked statement in a
# subquery, and numbers as literals written by R.

#' @rdname bridge_suffstat
#' @export
bridge_suffstat.DBIConnection <- function(x, table = NULL, response, predictors = NULL,
                                          query = NULL, route = c("auto", "fetch", "aggregate"),
                                          chunk_rows = 1e5, max_columns = 500, ...) {
  reject_unknown(...)
  if (!requireNamespace("DBI", quietly = TRUE)) {
    fail("a database connection needs the package DBI")
  }
  con <- x
  route <- match.arg(route)
  source <- sql_source(con, table, query)
  check_column_names(response, predictors)
  chunk_rows <- check_count(chunk_rows, "chunk_rows", lower = 1)
  max_columns <- check_count(max_columns, "max_columns", lower = 3)
  with_read_snapshot(con, {
    fields <- sql_fields(con, source)
    if (is.null(predictors)) predictors <- setdiff(names(fields), response)
    columns <- c(predictors, response)
    check_sql_columns(fields, columns, numeric = columns)
    if (route == "auto") route <- sql_route(con, length(columns))
    if (route == "fetch") {
      sql_fetch(con, source, columns, chunk_rows, numeric_chunks(response, predictors))
    } else {
      sql_aggregate_suffstat(con, source, columns, max_columns)
    }
  })
}

# The route that is fastest on each backend (bench/bigdata.R measures
# them): SQLite evaluates every product of the aggregate route on every
# row in its interpreter, many times slower than fetching the rows;
# PostgreSQL sums them faster than its rows can be fetched while their
# number, K (K + 1) / 2 for K columns, is not much more than the K values a
# fetched row carries per column parsed.
sql_route <- function(con, K) {
  if (sql_backend(con) == "postgres" && K <= 40L) "aggregate" else "fetch"
}

# The columns of the source, as a data frame of no rows whose column
# classes tell text from numbers where the backend knows them.
sql_fields <- function(con, source) {
  sql_get(con, paste0("SELECT * FROM ", source, " WHERE 1 = 0"))
}

# The columns asked for exist, once each; those in 'numeric' are not text.
check_sql_columns <- function(fields, columns, numeric) {
  if (length(columns) < 2L) fail("there are no predictor columns besides the response")
  twice <- intersect(names(fields)[duplicated(names(fields))], columns)
  if (length(twice)) fail("the table has more than one column named '%s'", twice[1L])
  absent <- setdiff(columns, names(fields))
  if (length(absent)) fail("the table has no column '%s'", absent[1L])
  for (name in numeric) check_number_column(fields[[name]], name)
}

# A column of numbers: numeric, integer, or missing values only (how a
# backend may give a column of NULLs or of unknown type).
check_number_column <- function(column, name) {
  ok <- (is.numeric(column) && (!is.object(column) || inherits(column, "integer64"))) ||
    (is.logical(column) && all(is.na(column)))
  if (!ok) {
    fail("column '%s' of the table holds %s, not numbers; cast or clean it in a query",
         name, if (is.character(column) || is.factor(column)) "text" else class(column)[1L])
  }
}
