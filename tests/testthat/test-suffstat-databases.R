# What a careless or hostile source does to the database routes, on SQLite
# and on PostgreSQL: a query that tries to run a second statement, passes
# over rows that change, text where numbers belong, NULLs, the database's
# own errors. Every case runs on both routes where the route matters.

connect <- function(backend) {
  if (backend == "sqlite") sqlite_connection() else postgres_connection()
}

# A small table 'name' of (a, b, y) with a known truth, written fresh.
write_rows <- function(con, name, n = 60, seed = 1) {
  set.seed(seed)
  d <- data.frame(a = rnorm(n), b = runif(n), y = 0)
  d$y <- 1 + d$a - 2 * d$b + rnorm(n, sd = 0.5)
  DBI::dbWriteTable(con, name, d, overwrite = TRUE, row.names = FALSE)
  # The oracle reads back what the server holds.
  DBI::dbReadTable(con, name)
}

direct <- function(d) bridge_suffstat(as.matrix(d[c("a", "b")]), d$y)

expect_same_statistics <- function(ss, ref, info = NULL) {
  expect_equal(ss$n, ref$n, info = info)
  for (what in c("x_mean", "y_mean", "xx", "xy", "yy", "rss")) {
    expect_equal(unname(ss[[what]]), unname(ref[[what]]), tolerance = 1e-10,
                 info = paste(info, what))
  }
}

routes <- c("fetch", "aggregate")

for (backend in c("sqlite", "postgres")) {
  test_that(sprintf("a query runs as one statement in a read-only transaction (%s)", backend), {
    con <- connect(backend)
    on.exit(DBI::dbDisconnect(con))
    d <- write_rows(con, "tw_rows")
    DBI::dbWriteTable(con, "tw_keep", data.frame(a = 1), overwrite = TRUE, row.names = FALSE)
    hostile <- c(
      "SELECT * FROM tw_rows) AS q0; DROP TABLE tw_keep; SELECT * FROM (SELECT * FROM tw_rows",
      "SELECT * FROM tw_rows; DROP TABLE tw_keep",
      "SELECT * FROM tw_rows WHERE a > E'\\''; DROP TABLE tw_keep; --'",
      "SELECT * FROM tw_rows /* /* */ ; DROP TABLE tw_keep; /* */",
      "SELECT * FROM tw_rows WHERE 'x' = $q$ $q$; DROP TABLE tw_keep; SELECT $q$ $q$",
      "SELECT * FROM tw_rows) AS q0 CROSS JOIN (SELECT 1",
      "DELETE FROM tw_keep")
    for (query in hostile) {
      for (route in routes) {
        expect_error(bridge_suffstat(con, query = query, response = "y", route = route),
                     "'query' must be one SQL query", info = query)
      }
      expect_true(DBI::dbExistsTable(con, "tw_keep"))
    }
    # Quotes, comments and a final ';' that are only that.
    fine <- c("SELECT a, b, y FROM tw_rows WHERE 'x;' <> ';' -- not a ; separator\n;",
              "SELECT a, b, y /* a ; b */ FROM tw_rows AS \"t;\"")
    for (query in fine) {
      for (route in routes) {
        expect_same_statistics(bridge_suffstat(con, query = query, response = "y", route = route),
                               direct(d), info = query)
      }
    }
    # The transaction is read only: a query that writes as it reads fails.
    if (backend == "postgres") {
      DBI::dbExecute(con, "DROP SEQUENCE IF EXISTS tw_seq")
      DBI::dbExecute(con, "CREATE SEQUENCE tw_seq")
      for (route in routes) {
        expect_error(bridge_suffstat(con, query = "SELECT a, b, y FROM tw_rows WHERE nextval('tw_seq') > 0",
                                     response = "y", route = route),
                     "read-only transaction")
      }
      DBI::dbExecute(con, "DROP SEQUENCE tw_seq")
    }
    DBI::dbRemoveTable(con, "tw_keep")
    DBI::dbRemoveTable(con, "tw_rows")
  })

  test_that(sprintf("text is refused by name, NULL rows are counted, errors are the database's (%s)",
                    backend), {
    con <- connect(backend)
    on.exit(DBI::dbDisconnect(con))
    d <- write_rows(con, "tw_rows")
    with_text <- transform(d, grp = rep(c("u", "v"), length.out = nrow(d)))
    DBI::dbWriteTable(con, "tw_text", with_text, overwrite = TRUE, row.names = FALSE)
    if (backend == "sqlite") {
      # Text markers in a column of numbers, which a cast would read as 0.
      DBI::dbExecute(con, "CREATE TABLE tw_marks (a REAL, b REAL, y REAL)")
      DBI::dbAppendTable(con, "tw_marks", d)
      DBI::dbExecute(con, "INSERT INTO tw_marks VALUES ('n/a', 0.5, 1)")
      for (route in routes) {
        expect_error(bridge_suffstat(con, table = "tw_marks", response = "y", route = route),
                     "column 'a' of the table holds text")
      }
    }
    for (route in routes) {
      expect_error(bridge_suffstat(con, table = "tw_text", response = "y", route = route),
                   "column 'grp' of the table holds text")
    }
    # NULLs in 7 rows.
    holes <- d
    holes$a[1:4] <- NA
    holes$y[c(4, 9, 10, 20)] <- NA
    DBI::dbWriteTable(con, "tw_holes", holes, overwrite = TRUE, row.names = FALSE)
    ref <- direct(d[stats::complete.cases(holes), ])
    for (route in routes) {
      ss <- bridge_suffstat(con, table = "tw_holes", response = "y", route = route, chunk_rows = 16)
      expect_same_statistics(ss, ref, info = route)
      expect_equal(ss$dropped, 7)
      expect_output(print(ss), "N = 53 \\(7 dropped for missing values\\)")
    }
    # The database's own message.
    for (route in routes) {
      expect_error(bridge_suffstat(con, table = "tw_nosuch", response = "y", route = route),
                   "the database reports:.*tw_nosuch")
      expect_error(bridge_suffstat(con, query = "SELECT a, b, y FROM tw_rows WHERE a >", response = "y",
                                   route = route),
                   "the database reports:.*syntax error")
    }
    if (backend == "postgres") {
      # A transaction of the caller's that an error has aborted.
      DBI::dbExecute(con, "BEGIN")
      try(DBI::dbSendQuery(con, "SELECT * FROM tw_nosuch"), silent = TRUE)
      expect_error(bridge_suffstat(con, table = "tw_rows", response = "y"),
                   "the database reports:.*current transaction is aborted")
      DBI::dbExecute(con, "ROLLBACK")
      # A lock that another session holds, with a lock timeout.
      other <- connect(backend)
      DBI::dbExecute(other, "BEGIN")
      DBI::dbExecute(other, "LOCK TABLE tw_rows IN ACCESS EXCLUSIVE MODE")
      DBI::dbExecute(con, "SET lock_timeout = '50ms'")
      expect_error(bridge_suffstat(con, table = "tw_rows", response = "y"),
                   "the database reports:.*lock timeout")
      DBI::dbExecute(con, "SET lock_timeout = 0")
      DBI::dbExecute(other, "ROLLBACK")
      DBI::dbDisconnect(other)
    }
    for (name in c("tw_rows", "tw_text", "tw_holes", "tw_marks")) {
      if (DBI::dbExistsTable(con, name)) DBI::dbRemoveTable(con, name)
    }
  })

  test_that(sprintf("every pass sees one snapshot of the rows (%s)", backend), {
    file <- if (backend == "sqlite") tempfile(fileext = ".sqlite") else ":memory:"
    con <- if (backend == "sqlite") sqlite_connection(file) else connect(backend)
    other <- if (backend == "sqlite") sqlite_connection(file) else connect(backend)
    on.exit({
      if (DBI::dbExistsTable(other, "tw_grow")) DBI::dbRemoveTable(other, "tw_grow")
      DBI::dbDisconnect(other)
      DBI::dbDisconnect(con)
      if (backend == "sqlite") unlink(file)
    })
    # On SQLite the writer can commit while the reader keeps its snapshot
    # only in WAL mode; in the default mode it would wait for the reader.
    if (backend == "sqlite") DBI::dbGetQuery(con, "PRAGMA journal_mode = WAL")
    d <- write_rows(con, "tw_grow", n = 200)
    ref <- direct(d)
    old <- options(progressr.enable = TRUE)
    on.exit(options(old), add = TRUE)
    for (route in routes) {
      # Another session appends rows as soon as the first pass or chunk is
      # done; the statistics are those of the rows before.
      written <- FALSE
      ss <- withCallingHandlers(
        bridge_suffstat(con, table = "tw_grow", response = "y", route = route, chunk_rows = 50),
        progression = function(p) {
          if (!written && identical(p$type, "update")) {
            DBI::dbExecute(other, "INSERT INTO tw_grow (a, b, y) VALUES (100, 100, 100)")
            written <<- TRUE
          }
        })
      expect_true(written)
      expect_same_statistics(ss, ref, info = route)
      d <- DBI::dbReadTable(con, "tw_grow")
      ref <- direct(d)
    }
    # random() in the query: where the aggregate route needs several
    # statements (here for want of result columns), their rows differ,
    # which it finds; one statement, or the fetch route, runs it once.
    half <- if (backend == "sqlite") "0" else "0.5"
    for (query in c(paste("SELECT a, b, y FROM tw_grow WHERE random() >", half),
                    "SELECT a, b, y + random() AS y FROM tw_grow")) {
      expect_error(bridge_suffstat(con, query = query, response = "y", route = "aggregate",
                                   max_columns = 5),
                   "passes over the table saw different rows", info = query)
      ss <- bridge_suffstat(con, query = query, response = "y", route = "aggregate")
      expect_lte(ss$n, nrow(d))
    }
    if (backend == "postgres") {
      query <- "SELECT a, b, y + random() AS y FROM tw_grow"
      DBI::dbGetQuery(con, "SELECT 1 AS one FROM (SELECT setseed(0.25)) AS s")
      ss <- bridge_suffstat(con, query = query, response = "y", route = "fetch", chunk_rows = 50)
      DBI::dbGetQuery(con, "SELECT 1 AS one FROM (SELECT setseed(0.25)) AS s")
      expect_same_statistics(ss, direct(DBI::dbGetQuery(con, query)))
    }
  })

  test_that(sprintf("a transaction of the caller's is used and left open (%s)", backend), {
    con <- connect(backend)
    on.exit(DBI::dbDisconnect(con))
    d <- write_rows(con, "tw_rows")
    if (backend == "postgres") jit <- DBI::dbGetQuery(con, "SHOW jit")[[1]]
    DBI::dbBegin(con)
    DBI::dbExecute(con, "INSERT INTO tw_rows VALUES (1, 2, 3)")
    inside <- direct(rbind(d, data.frame(a = 1, b = 2, y = 3)))
    for (route in routes) {
      expect_same_statistics(bridge_suffstat(con, table = "tw_rows", response = "y", route = route),
                             inside, info = route)
    }
    # The caller's transaction is still open and still sees its insert;
    # what the call set for itself (query_only, jit) is as it was.
    if (backend == "postgres") expect_equal(DBI::dbGetQuery(con, "SHOW jit")[[1]], jit)
    expect_equal(DBI::dbGetQuery(con, "SELECT COUNT(*) AS n FROM tw_rows")$n, nrow(d) + 1)
    DBI::dbRollback(con)
    expect_equal(DBI::dbGetQuery(con, "SELECT COUNT(*) AS n FROM tw_rows")$n, nrow(d))
    if (backend == "sqlite") expect_equal(DBI::dbGetQuery(con, "PRAGMA query_only")[[1]], 0)
    DBI::dbRemoveTable(con, "tw_rows")
  })
}

test_that("the query check reads every dialect's quoting before it accepts", {
  check <- Tarnwick:::single_statement
  accepted <- list(
    c("SELECT 1;", "SELECT 1"),
    c("select ';' as \"a;\" from t  ;  ", "select ';' as \"a;\" from t  "),
    c("WITH q AS (SELECT 1) SELECT * FROM q", "WITH q AS (SELECT 1) SELECT * FROM q"),
    c("SELECT 'it''s', [odd name] FROM t", "SELECT 'it''s', [odd name] FROM t"))
  for (case in accepted) expect_identical(check(case[1]), case[2], info = case[1])
  refused <- c("SELECT 1; SELECT 2", "SELECT (1", "SELECT 1)", "SELECT 'open",
               "SELECT 1 /* open", "SELECT E'\\'' ; DROP TABLE x; --'", "SELECT 1; -- trailing",
               "UPDATE t SET a = 1", "SELECT $a$ ; $b$",
               "SELECT a[1;DROP TABLE x;--] FROM t", "SELECT `;DROP TABLE x;--` FROM t")
  for (query in refused) expect_error(check(query), "'query' must be one SQL query", info = query)
})
