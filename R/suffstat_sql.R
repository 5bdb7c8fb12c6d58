# Sufficient statistics computed by a database through DBI: two passes of
# aggregate queries, so that no row leaves the database. The first pass
# gives the count, the means and the largest absolute values; the second
# sums the products of the columns shifted by those means, which keeps the
# sums small where the columns have large means. Names enter the SQL only
# through dbQuoteIdentifier(), a query only as a subquery, and numbers as
# literals written by R, so nothing the caller names can change a statement.

#' @rdname bridge_suffstat
#' @export
bridge_suffstat.DBIConnection <- function(x, table = NULL, response, predictors = NULL,
                                          query = NULL, max_columns = 500, ...) {
  reject_unknown(...)
  if (!requireNamespace("DBI", quietly = TRUE)) {
    fail("a database connection needs the package DBI")
  }
  con <- x
  source <- sql_source(con, table, query)
  if (missing(response) || !is.character(response) || length(response) != 1L ||
      is.na(response)) {
    fail("'response' must be the name of the response column")
  }
  fields <- sql_fields(con, source)
  if (is.null(predictors)) predictors <- setdiff(fields, response)
  if (!is.character(predictors) || anyNA(predictors) || length(predictors) < 1L) {
    fail("'predictors' must be NULL or the names of at least one predictor column")
  }
  columns <- c(predictors, response)
  absent <- setdiff(columns, fields)
  if (length(absent)) fail("the table has no column '%s'", absent[1L])
  max_columns <- check_count(max_columns, "max_columns", lower = 3)

  value <- vapply(columns, function(name) {
    paste0("CAST(", DBI::dbQuoteIdentifier(con, name), " AS DOUBLE PRECISION)")
  }, "")
  where <- paste0(" WHERE ", paste(value, "IS NOT NULL", collapse = " AND "))
  from <- paste0(" FROM ", source, where)

  first <- c(n = "CAST(COUNT(*) AS DOUBLE PRECISION)",
             paste0("AVG(", value, ")"), paste0("MAX(ABS(", value, "))"))
  pass1 <- sql_aggregate(con, first, from, max_columns)
  K <- length(columns)
  n <- pass1[[1L]]
  if (is.na(n) || n < 2) fail("at least 2 complete rows are needed; the table has %.0f", n)
  shift <- pass1[1L + seq_len(K)]
  big <- pass1[1L + K + seq_len(K)]
  if (!all(is.finite(shift)) || !all(is.finite(big))) {
    fail("the column sums are not finite: the columns hold infinite values or overflow")
  }

  # Shifted columns and the sums of their products, upper triangle by rows.
  shifted <- paste0("(", value, " - ", sql_number(shift), ")")
  pairs <- which(upper.tri(diag(K), diag = TRUE), arr.ind = TRUE)
  second <- c(paste0("SUM(", shifted, ")"),
              paste0("SUM(", shifted[pairs[, 1L]], " * ", shifted[pairs[, 2L]], ")"))
  pass2 <- sql_aggregate(con, second, from, max_columns)
  if (!all(is.finite(pass2))) {
    fail("the sums of products are not finite: the columns hold infinite values or overflow")
  }
  s <- pass2[seq_len(K)]
  products <- matrix(0, K, K)
  products[pairs] <- pass2[-seq_len(K)]
  products[pairs[, 2:1, drop = FALSE]] <- pass2[-seq_len(K)]
  # The co-moments about the exact means: sum (z - c)(z - c)' - s s' / n,
  # with s the sums of z - c, whose terms are small.
  moments <- list(n = n, mean = shift + s / n, comoment = products - tcrossprod(s) / n,
                  max = big)
  ss <- suffstat_from_moments(moments, predictors)
  with_residuals(ss, function(fits) {
    sql_residuals(con, value, shift, fits, from, n, s, max_columns)
  })
}

# The third pass: the sums that with_residuals() takes, for both fits.
# The centred residual r is formed from the shifted columns x - c, so it is
# off by a constant, its mean d; the sums about the exact means follow as
# sum r^2 - (sum r)^2 / n and, for each column, sum (x - c) r minus
# (sum (x - c)) (sum r) / n, with the column sums s of the second pass.
sql_residuals <- function(con, value, shift, fits, from, n, s, max_columns) {
  K <- length(value)
  P <- K - 1L
  linear <- function(terms, b) paste0(" - ", sql_number(b), " * ", terms, collapse = "")
  shifted <- paste0("(", value, " - ", sql_number(shift), ")")
  centred <- paste0("(", shifted[K], linear(shifted[seq_len(P)], fits$centred), ")")
  raw <- paste0("(", value[K], linear(value[seq_len(P)], fits$raw), ")")
  sums <- sql_aggregate(con, c(paste0("SUM(", centred, ")"),
                               paste0("SUM(", centred, " * ", centred, ")"),
                               paste0("SUM(", shifted[seq_len(P)], " * ", centred, ")"),
                               paste0("SUM(", raw, " * ", raw, ")"),
                               paste0("SUM(", value[seq_len(P)], " * ", raw, ")")),
                        from, max_columns)
  r1 <- sums[[1L]]
  list(centred = c(sums[[2L]] - r1^2 / n, sums[2L + seq_len(P)] - s[seq_len(P)] * r1 / n),
       raw = c(sums[[3L + P]], sums[3L + P + seq_len(P)]))
}

# The FROM clause: the quoted table name, or the query as a subquery.
sql_source <- function(con, table, query) {
  if (is.null(table) == is.null(query)) fail("give either 'table' or 'query'")
  if (!is.null(query)) {
    if (!is.character(query) || length(query) != 1L || is.na(query)) {
      fail("'query' must be one SQL query as a character string")
    }
    return(paste0("(", query, ") AS ", DBI::dbQuoteIdentifier(con, "tarnwick_source")))
  }
  if (!(is.character(table) && length(table) == 1L && !is.na(table)) &&
      !inherits(table, "Id")) {
    fail("'table' must be a table name or a DBI::Id")
  }
  as.character(DBI::dbQuoteIdentifier(con, table))
}

sql_fields <- function(con, source) {
  empty <- DBI::dbGetQuery(con, paste0("SELECT * FROM ", source, " WHERE 1 = 0"))
  names(empty)
}

# Numbers as SQL literals that read back to the same double.
sql_number <- function(v) paste0("(", sprintf("%.17e", v), ")")

# Runs SELECT of the expressions over 'from', at most max_columns at a time,
# and returns their values in order.
sql_aggregate <- function(con, expressions, from, max_columns) {
  groups <- split(seq_along(expressions), ceiling(seq_along(expressions) / max_columns))
  values <- lapply(groups, function(index) {
    select <- paste0(expressions[index], " AS ", DBI::dbQuoteIdentifier(con, paste0("v", index)),
                     collapse = ", ")
    row <- DBI::dbGetQuery(con, paste0("SELECT ", select, from))
    vapply(row, function(v) as.double(v[1L]), 0)
  })
  unname(unlist(values))
}
