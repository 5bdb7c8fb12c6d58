# The fetch route: one statement selects the columns, and its rows come in
# chunks of chunk_rows, each summed in R as a chunk of rows in memory would
# be. PostgreSQL reads them through a cursor, so that neither the server's
# client library nor R holds more than one chunk; other backends through
# dbFetch(). Rows with a NULL are left out and counted.

sql_fetch <- function(con, source, columns, chunk_rows, prepare) {
  backend <- sql_backend(con)
  select <- paste(DBI::dbQuoteIdentifier(con, columns), collapse = ", ")
  numbers <- attr(prepare, "numeric")
  if (is.null(numbers)) numbers <- columns
  if (backend == "sqlite") {
    # SQLite stores text in a column of any type, and a cast would read it
    # as 0: every row says which of its numeric columns, if any, holds text.
    quoted <- DBI::dbQuoteIdentifier(con, numbers)
    select <- paste0(select, ", CASE ",
                     paste0("WHEN typeof(", quoted, ") IN ('text', 'blob') THEN ",
                            seq_along(numbers), collapse = " "),
                     " ELSE 0 END AS ", DBI::dbQuoteIdentifier(con, "tarnwick_text"))
  }
  statement <- paste0("SELECT ", select, " FROM ", source)
  if (backend == "postgres") {
    sql_run(con, paste0("DECLARE tarnwick_rows NO SCROLL CURSOR FOR ", statement))
    # After an error the transaction is aborted, and its end closes the
    # cursor.
    on.exit(try(sql_run(con, "CLOSE tarnwick_rows"), silent = TRUE))
    fetch <- sprintf("FETCH FORWARD %d FROM tarnwick_rows", as.integer(chunk_rows))
    next_rows <- function() sql_get(con, fetch)
  } else {
    result <- sql_send(con, statement)
    on.exit(DBI::dbClearResult(result))
    next_rows <- function() {
      if (DBI::dbHasCompleted(result)) return(data.frame())
      # RSQLite warns of a column of mixed types; the text in it is
      # refused below, by name.
      withCallingHandlers(sql_step(DBI::dbFetch(result, n = chunk_rows)), warning = function(w) {
        if (grepl("mixed type", conditionMessage(w))) invokeRestart("muffleWarning")
      })
    }
  }
  next_chunk <- function() {
    rows <- next_rows()
    if (nrow(rows) > 0L) rows
  }
  read_chunks(next_chunk, function(rows, k) {
    text <- rows[["tarnwick_text"]]
    if (!is.null(text) && any(text != 0L)) {
      fail("column '%s' of the table holds text, not numbers; cast or clean it in a query",
           numbers[max(text)])
    }
    rows[["tarnwick_text"]] <- NULL
    for (name in numbers) {
      check_number_column(rows[[name]], name)
      rows[[name]] <- as.double(rows[[name]])
    }
    dropped <- 0
    if (anyNA(rows)) {
      for (name in numbers) {
        if (any(is.nan(rows[[name]]))) fail("column '%s' of the table holds NaN", name)
      }
      complete <- stats::complete.cases(rows)
      dropped <- sum(!complete)
      rows <- rows[complete, , drop = FALSE]
    }
    part <- prepare(rows, k)
    part$dropped <- part$dropped + dropped
    part
  })
}
