# What reaches a database: a caller's query only as one statement that
# enters as a subquery; every statement in one read-only transaction that
# sees one snapshot; the database's own message when it refuses one.

# The FROM clause: the quoted table name, or the query as a subquery.
sql_source <- function(con, table, query) {
  if (is.null(table) == is.null(query)) fail("give either 'table' or 'query'")
  if (!is.null(query)) {
    if (!is.character(query) || length(query) != 1L || is.na(query)) {
      fail("'query' must be one SQL query as a character string")
    }
    query <- single_statement(query)
    return(paste0("(", query, ") AS ", DBI::dbQuoteIdentifier(con, "tarnwick_source")))
  }
  if (!(is.character(table) && length(table) == 1L && !is.na(table)) &&
      !inherits(table, "Id")) {
    fail("'table' must be a table name or a DBI::Id")
  }
  as.character(DBI::dbQuoteIdentifier(con, table))
}

# The query without a final ';', after checking that it is one SELECT (or
# WITH or VALUES) statement whose parentheses balance, so that it can
# neither end the subquery it is put in nor start another statement.
# Dialects differ in their quoting: a backslash escapes a quote in some
# strings, PostgreSQL has $tag$ quotes and nests comments, SQLite and
# MySQL quote names in brackets or backticks. The query is read in every
# combination of these and must pass in all, so that no reading that some
# database takes can find a second statement.
single_statement <- function(query) {
  chars <- strsplit(query, "")[[1L]]
  readings <- expand.grid(backslash = c(FALSE, TRUE), dollar = c(FALSE, TRUE),
                          nest = c(FALSE, TRUE), names = c(FALSE, TRUE))
  ends <- integer(0)
  for (r in seq_len(nrow(readings))) {
    end <- statement_end(chars, readings$backslash[r], readings$dollar[r], readings$nest[r],
                         readings$names[r])
    if (is.character(end)) fail("'query' must be one SQL query: %s", end)
    ends <- c(ends, end)
  }
  query <- substr(query, 1L, min(ends))
  if (!grepl("^[[:space:]]*(\\(|select|with|values)", query, ignore.case = TRUE)) {
    fail("'query' must be one SQL query that begins with SELECT, WITH or VALUES")
  }
  query
}

# The position before a final ';' (or the length), or a message saying why
# the text is not one statement, reading it under the given conventions.
statement_end <- function(chars, backslash, dollar, nest, names) {
  n <- length(chars)
  i <- 1L
  depth <- 0L
  end <- n
  while (i <= n) {
    ch <- chars[[i]]
    nxt <- if (i < n) chars[[i + 1L]] else ""
    if (ch %in% c("'", "\"") || (names && ch == "`")) {
      i <- i + 1L
      repeat {
        if (i > n) return("a quote is not closed")
        if (backslash && chars[[i]] == "\\") {
          i <- i + 2L
          next
        }
        if (chars[[i]] == ch) {
          if (i < n && chars[[i + 1L]] == ch) {
            i <- i + 2L
            next
          }
          break
        }
        i <- i + 1L
      }
    } else if (names && ch == "[") {
      close <- match("]", chars[-seq_len(i)])
      if (is.na(close)) return("a bracket is not closed")
      i <- i + close
    } else if (ch == "-" && nxt == "-") {
      newline <- match("\n", chars[-seq_len(i)])
      i <- if (is.na(newline)) n else i + newline
    } else if (ch == "/" && nxt == "*") {
      level <- 1L
      i <- i + 2L
      while (level > 0L) {
        if (i >= n) return("a comment is not closed")
        pair <- paste0(chars[[i]], chars[[i + 1L]])
        if (pair == "*/") {
          level <- level - 1L
          i <- i + 2L
        } else if (nest && pair == "/*") {
          level <- level + 1L
          i <- i + 2L
        } else {
          i <- i + 1L
        }
      }
      next
    } else if (dollar && ch == "$") {
      rest <- paste(chars[i:n], collapse = "")
      tag <- regmatches(rest, regexpr("^\\$([A-Za-z_][A-Za-z_0-9]*)?\\$", rest))
      if (length(tag)) {
        close <- regexpr(tag, substring(rest, nchar(tag) + 1L), fixed = TRUE)
        if (close < 0) return("a $ quote is not closed")
        i <- i + nchar(tag) + close + nchar(tag) - 2L
      }
    } else if (ch == "(") {
      depth <- depth + 1L
    } else if (ch == ")") {
      depth <- depth - 1L
      if (depth < 0L) return("it closes a parenthesis that it did not open")
    } else if (ch == ";") {
      rest <- paste(chars[-seq_len(i)], collapse = "")
      if (grepl("[^[:space:]]", rest)) return("it holds more than one statement")
      end <- min(end, i - 1L)
    }
    i <- i + 1L
  }
  if (depth != 0L) return("its parentheses do not balance")
  end
}

# The kind of database behind a connection, for what differs between them.
sql_backend <- function(con) {
  if (inherits(con, "SQLiteConnection")) "sqlite"
  else if (inherits(con, c("PostgreSQLConnection", "PqConnection"))) "postgres"
  else "other"
}

# Runs 'code' inside one read-only transaction that sees one snapshot of
# the data: REPEATABLE READ on PostgreSQL, a read transaction on SQLite
# (whose transactions are serializable), with writes refused. Inside a
# transaction that the caller has open, the code runs in it (on
# PostgreSQL behind a savepoint that is rolled back after), and sees what
# that transaction sees.
with_read_snapshot <- function(con, code) {
  backend <- sql_backend(con)
  if (backend == "postgres") {
    own <- !statement_runs(con, "SAVEPOINT tarnwick_suffstat",
                           "can only be used in transaction blocks")
    if (own) {
      sql_run(con, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
      on.exit(sql_run(con, "ROLLBACK"), add = TRUE)
    } else {
      on.exit({
        sql_run(con, "ROLLBACK TO SAVEPOINT tarnwick_suffstat")
        sql_run(con, "RELEASE SAVEPOINT tarnwick_suffstat")
      }, add = TRUE)
    }
  } else if (backend == "sqlite") {
    before <- sql_get(con, "PRAGMA query_only")[[1L]]
    sql_run(con, "PRAGMA query_only = 1")
    on.exit(sql_run(con, sprintf("PRAGMA query_only = %d", as.integer(before))), add = TRUE)
    own <- statement_runs(con, "BEGIN", "within a transaction")
    if (own) on.exit(sql_run(con, "ROLLBACK"), add = TRUE, after = FALSE)
  } else {
    own <- tryCatch(isTRUE(DBI::dbBegin(con)), error = function(e) FALSE)
    if (own) on.exit(DBI::dbRollback(con), add = TRUE)
  }
  force(code)
}

# Runs the statement: TRUE when it ran, FALSE when the database refused it
# with a message that matches 'refusal'; other errors pass on.
statement_runs <- function(con, statement, refusal) {
  tryCatch({
    sql_run(con, statement)
    TRUE
  }, tarnwick_sql_error = function(e) {
    if (!grepl(refusal, conditionMessage(e))) stop(e)
    FALSE
  })
}

# The rows of a statement as a data frame; the database's message, as it
# gave it, when it refuses the statement.
sql_get <- function(con, statement, n = -1L) {
  result <- sql_send(con, statement)
  on.exit(DBI::dbClearResult(result))
  sql_step(DBI::dbFetch(result, n = n))
}

sql_run <- function(con, statement) {
  invisible(sql_step(DBI::dbClearResult(sql_send(con, statement))))
}

# PostgreSQL prepares the statement, which refuses more than one.
sql_send <- function(con, statement) {
  sql_step(if (inherits(con, "PostgreSQLConnection")) {
    DBI::dbSendQuery(con, statement, params = character(0))
  } else {
    DBI::dbSendQuery(con, statement)
  })
}

sql_step <- function(expr) {
  tryCatch(expr, error = function(e) {
    message <- sub("^RPosgreSQL error: could not Retrieve the result : ", "",
                   trimws(conditionMessage(e)))
    stop(structure(class = c("tarnwick_sql_error", "error", "condition"),
                   list(message = paste("the database reports:", message), call = NULL)))
  })
}
