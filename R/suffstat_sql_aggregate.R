# The aggregate route: the database sums the rows itself in three passes,
# so that no row leaves it. The first gives the counts, the means and the
# largest absolute values; the second sums the products of the columns
# shifted by those means, which keeps the sums small where the columns have
# large means; the third the residuals of the least-squares fits (see
# with_residuals()). The passes run in one snapshot, and each counts its
# rows, so that passes over different rows (a query with random(), say)
# are found out.

sql_aggregate_suffstat <- function(con, source, columns, max_columns) {
  K <- length(columns)
  quoted <- DBI::dbQuoteIdentifier(con, columns)
  value <- paste0("CAST(", quoted, " AS DOUBLE PRECISION)")
  complete <- paste(quoted, "IS NOT NULL", collapse = " AND ")
  from <- paste0(" FROM ", source, " WHERE ", complete)
  count <- "CAST(COUNT(*) AS DOUBLE PRECISION)"
  text <- if (sql_backend(con) == "sqlite") {
    paste0("SUM(typeof(", quoted, ") IN ('text', 'blob'))")
  }
  first <- c(count, paste0("SUM(CASE WHEN ", complete, " THEN 1 ELSE 0 END)"),
             paste0("AVG(CASE WHEN ", complete, " THEN ", value, " END)"),
             paste0("MAX(CASE WHEN ", complete, " THEN ABS(", value, ") END)"), text)
  progress <- chunk_progress(total = 3L)
  pass1 <- sql_aggregate(con, first, paste0(" FROM ", source), max_columns)
  progress(pass1[[1L]])
  if (length(text) && any(pass1[2L + 2L * K + seq_len(K)] > 0)) {
    fail("column '%s' of the table holds text, not numbers; cast or clean it in a query",
         columns[pass1[2L + 2L * K + seq_len(K)] > 0][1L])
  }
  n <- pass1[[2L]]
  if (is.na(n) || n < 2) fail("at least 2 complete rows are needed; the table has %.0f", n)
  shift <- pass1[2L + seq_len(K)]
  big <- pass1[2L + K + seq_len(K)]
  if (!all(is.finite(shift)) || !all(is.finite(big))) {
    fail("the column sums are not finite: the columns hold infinite values or overflow")
  }

  # Shifted columns and the sums of their products, upper triangle by rows.
  shifted <- paste0("(", value, " - ", sql_number(shift), ")")
  pairs <- which(upper.tri(diag(K), diag = TRUE), arr.ind = TRUE)
  second <- c(count, paste0("SUM(", shifted, ")"),
              paste0("SUM(", shifted[pairs[, 1L]], " * ", shifted[pairs[, 2L]], ")"))
  pass2 <- same_rows(sql_aggregate(con, second, from, max_columns), n)
  progress(n)
  if (!all(is.finite(pass2))) {
    fail("the sums of products are not finite: the columns hold infinite values or overflow")
  }
  s <- pass2[seq_len(K)]
  # The first pass's means are the means of the second's rows up to
  # rounding; rows that changed between the passes show here too.
  products <- matrix(0, K, K)
  products[pairs] <- pass2[-seq_len(K)]
  products[pairs[, 2:1, drop = FALSE]] <- pass2[-seq_len(K)]
  spread <- sqrt(pmax(diag(products) / n, 0))
  if (any(abs(s / n) > 1e-6 * (spread + abs(shift)))) {
    fail("the passes over the table saw different rows (is the query random, or did the table change?)")
  }
  # The co-moments about the exact means: sum (z - c)(z - c)' - s s' / n,
  # with s the sums of z - c, whose terms are small.
  moments <- list(n = n, mean = shift + s / n, comoment = products - tcrossprod(s) / n,
                  max = big)
  ss <- suffstat_from_moments(moments, columns[-K])
  ss$dropped <- pass1[[1L]] - n
  ss$centre <- list(reference = shift, shift = s / n)
  fits <- least_squares_fits(ss)
  if (is.null(fits)) return(ss)
  ss <- with_residuals(ss, sql_residuals(con, value, shift, fits, from, n, s, max_columns))
  progress(n)
  ss
}

# The third pass: the sums that with_residuals() takes. The residual r is
# formed from the shifted columns x - c, so it is off by a constant, its
# mean; residual_sums() moves its sums to the exact means.
sql_residuals <- function(con, value, shift, fits, from, n, s, max_columns) {
  K <- length(value)
  P <- K - 1L
  linear <- function(terms, b) paste0(" - ", sql_number(b), " * ", terms, collapse = "")
  shifted <- paste0("(", value, " - ", sql_number(shift), ")")
  r <- paste0("(", shifted[K], linear(shifted[seq_len(P)], fits$centred), ")")
  sums <- sql_aggregate(con, c("CAST(COUNT(*) AS DOUBLE PRECISION)",
                               paste0("SUM(", r, ")"), paste0("SUM(", r, " * ", r, ")"),
                               paste0("SUM(", shifted[seq_len(P)], " * ", r, ")")),
                        from, max_columns)
  residual_sums(same_rows(sums, n), s, n)
}

# The sums of a pass after its count, which must be that of the first.
same_rows <- function(values, n) {
  if (values[[1L]] != n) {
    fail("the passes over the table counted %.0f and %.0f rows: the rows changed between them (is the query random?)",
         n, values[[1L]])
  }
  values[-1L]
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
    row <- sql_get(con, paste0("SELECT ", select, from))
    vapply(row, function(v) as.double(v[1L]), 0)
  })
  unname(unlist(values))
}
