# The aggregate route: the database sums the rows itself, so that no row
# leaves it. A sample of the rows gives a reference near the means and
# least-squares coefficients near the fit; one aggregate statement then
# sums, over the complete rows, the columns shifted by the reference and
# their products (small sums where the columns have large means), the
# largest absolute values, and the residuals at the sample's coefficients
# and their products with the columns (see with_residuals()). Each shifted
# column is formed once per row, in a subquery. Where the sums need more
# result columns than the backend allows, or the sample gives no
# coefficients (a third pass then sums the residuals at the fit), the
# statements run in one snapshot, and each repeats the count and the sum of
# the response, so that statements that saw different rows (a query with
# random(), say) are found out.

sql_aggregate_suffstat <- function(con, source, columns, max_columns) {
  K <- length(columns)
  P <- K - 1L
  backend <- sql_backend(con)
  # PostgreSQL's JIT compiler takes seconds over statements of hundreds of
  # sums, several times what they take to run; SET LOCAL ends with the
  # transaction (or the savepoint) of the call.
  if (backend == "postgres" &&
      sql_get(con, "SELECT CAST(current_setting('server_version_num') AS INTEGER) AS v")[[1L]] >= 110000L) {
    sql_run(con, "SET LOCAL jit = off")
  }
  quoted <- DBI::dbQuoteIdentifier(con, columns)
  complete <- paste(quoted, "IS NOT NULL", collapse = " AND ")
  cast <- paste0("CAST(", quoted, " AS DOUBLE PRECISION)")
  sample <- sql_get(con, paste0("SELECT ", paste0(cast, " AS ", name_v(con, K), collapse = ", "),
                                " FROM ", source, " WHERE ", complete, " LIMIT ", max(1000L, 50L * K)))
  sample <- matrix(as.double(unlist(sample, use.names = FALSE)), ncol = K)
  reference <- if (nrow(sample) > 0L) colMeans(sample) else numeric(K)
  b0 <- start_coefficients(sample)
  progress <- chunk_progress(total = 2L)
  progress(nrow(sample))

  # The complete rows as subqueries: d the shifted values, a their sizes, r
  # the residual at b0. The fence (OFFSET 0) keeps the planner from
  # copying the expressions into every sum that uses them.
  fence <- if (backend == "sqlite") " LIMIT -1 OFFSET 0" else if (backend == "postgres") " OFFSET 0" else ""
  d <- DBI::dbQuoteIdentifier(con, paste0("tarnwick_d", seq_len(K)))
  a <- DBI::dbQuoteIdentifier(con, paste0("tarnwick_m", seq_len(K)))
  r <- DBI::dbQuoteIdentifier(con, "tarnwick_r")
  text <- if (backend == "sqlite") paste0("(typeof(", quoted, ") IN ('text', 'blob'))")
  shifted <- paste0("SELECT ", paste0(cast, " - ", sql_number(reference), " AS ", d, collapse = ", "),
                    ", ", paste0("ABS(", cast, ") AS ", a, collapse = ", "),
                    if (length(text)) paste0(", ", paste0(text, " AS ", name_t(con, K), collapse = ", ")),
                    " FROM ", source, " WHERE ", complete, fence)
  rows <- if (is.null(b0)) shifted else {
    paste0("SELECT *, ", d[K], paste0(" - ", sql_number(b0), " * ", d[seq_len(P)], collapse = ""),
           " AS ", r, " FROM (", shifted, ") AS tarnwick_shifted", fence)
  }
  from <- paste0(" FROM (", rows, ") AS tarnwick_rows")
  pairs <- which(upper.tri(diag(K), diag = TRUE), arr.ind = TRUE)
  sums <- c(paste0("(SELECT CAST(COUNT(*) AS DOUBLE PRECISION) FROM ", source, ")"),
            if (length(text)) paste0("SUM(", name_t(con, K), ")"),
            paste0("SUM(", d, ")"), paste0("MAX(", a, ")"),
            paste0("SUM(", d[pairs[, 1L]], " * ", d[pairs[, 2L]], ")"),
            if (!is.null(b0)) c(paste0("SUM(", r, ")"), paste0("SUM(", r, " * ", r, ")"),
                                paste0("SUM(", d[seq_len(P)], " * ", r, ")")))
  fingerprint <- c("CAST(COUNT(*) AS DOUBLE PRECISION)", paste0("SUM(", d[K], ")"))
  scale <- if (nrow(sample) > 1L) stats::sd(sample[, K]) else 1
  out <- sql_aggregate(con, sums, from, fingerprint, scale, max_columns)
  at <- 1L
  take <- function(k) {
    value <- out$values[at + seq_len(k) - 1L]
    at <<- at + k
    value
  }
  total <- take(1L)
  n <- out$fingerprint[[1L]]
  progress(n)
  if (length(text)) {
    holds_text <- take(K) > 0
    if (any(holds_text)) {
      fail("column '%s' of the table holds text, not numbers; cast or clean it in a query",
           columns[holds_text][1L])
    }
  }
  if (is.na(n) || n < 2) fail("at least 2 complete rows are needed; the table has %.0f", n)
  s <- take(K)
  big <- take(K)
  products <- matrix(0, K, K)
  products[pairs] <- take(nrow(pairs))
  products[pairs[, 2:1, drop = FALSE]] <- products[pairs]
  if (!all(is.finite(c(s, big, products)))) {
    fail("the sums of products are not finite: the columns hold infinite values or overflow")
  }
  # The co-moments about the exact means: sum (z - c)(z - c)' - s s' / n,
  # with s the sums of z - c, whose terms are small.
  moments <- list(n = n, mean = reference + s / n, comoment = products - tcrossprod(s) / n,
                  max = big)
  ss <- suffstat_from_moments(moments, columns[-K])
  ss$dropped <- total - n
  ss$centre <- list(reference = reference, shift = s / n)
  if (!is.null(b0)) return(with_residuals(ss, residual_sums(take(2L + P), s, n)))
  fits <- least_squares_fits(ss)
  if (is.null(fits)) return(ss)
  # No coefficients from the sample: a pass of the residuals at the fit.
  residual <- paste0(d[K], paste0(" - ", sql_number(fits$centred), " * ", d[seq_len(P)],
                                  collapse = ""))
  again <- sql_aggregate(con, c(paste0("SUM(", residual, ")"),
                                paste0("SUM((", residual, ") * (", residual, "))"),
                                paste0("SUM(", d[seq_len(P)], " * (", residual, "))")),
                         from, fingerprint, scale, max_columns, out$fingerprint)
  with_residuals(ss, residual_sums(again$values, s, n))
}

name_v <- function(con, K) DBI::dbQuoteIdentifier(con, paste0("tarnwick_v", seq_len(K)))
name_t <- function(con, K) DBI::dbQuoteIdentifier(con, paste0("tarnwick_t", seq_len(K)))

# Numbers as SQL literals that read back to the same double.
sql_number <- function(v) paste0("(", sprintf("%.17e", v), ")")

# Runs SELECT of the expressions over 'from', in statements of at most
# max_columns result columns, each of which also computes the two
# fingerprint expressions (the count of rows and the sum of the shifted
# response); these must agree between the statements, and with 'expected'
# when given, up to rounding (the response's 'scale' per row), or the
# statements saw different rows. Returns the values in order and the
# fingerprint.
sql_aggregate <- function(con, expressions, from, fingerprint, scale, max_columns,
                          expected = NULL) {
  room <- max_columns - length(fingerprint)
  groups <- split(seq_along(expressions), ceiling(seq_along(expressions) / room))
  values <- numeric(0)
  for (index in groups) {
    select <- c(fingerprint, expressions[index])
    names <- DBI::dbQuoteIdentifier(con, paste0("tarnwick_a", seq_along(select)))
    row <- sql_get(con, paste0("SELECT ", paste0(select, " AS ", names, collapse = ", "), from))
    got <- vapply(row, function(v) as.double(v[1L]), 0)
    seen <- got[1:2]
    if (is.null(expected)) expected <- seen
    same <- seen[[1L]] == expected[[1L]] &&
      (is.na(seen[[2L]]) || abs(seen[[2L]] - expected[[2L]]) <= 1e-9 * seen[[1L]] * scale)
    if (!isTRUE(same)) {
      fail("the passes over the table saw different rows (%.0f and %.0f of them): is the query random, or did the table change?",
           expected[[1L]], seen[[1L]])
    }
    values <- c(values, got[-(1:2)])
  }
  list(values = unname(values), fingerprint = unname(expected))
}
