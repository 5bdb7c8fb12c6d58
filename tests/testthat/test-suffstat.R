# Sufficient statistics from every source against the cross-products
# computed directly from the centred rows, on data where a careless sum
# loses its digits: a column with mean 1e6 and sd 1, and another with mean
# -3e5. One column is named with a quote and a semicolon, which the SQL
# must carry as a name and nothing else.

odd_name <- "we\"ird; DROP TABLE keep; --"

hard_frame <- function(n = 2000, seed = 3) {
  set.seed(seed)
  d <- data.frame(big = 1e6 + rnorm(n), neg = -3e5 + rnorm(n, sd = 2),
                  plain = rnorm(n), odd = runif(n))
  names(d)[4] <- odd_name
  d$y <- 1e6 + 0.5 * (d$big - 1e6) - (d$neg + 3e5) + d$plain + rnorm(n)
  d
}

# The oracle: centre every column at its mean (computed by mean(), which
# refines its sum) and form the cross-products of the centred columns.
direct_statistics <- function(x, y) {
  z <- cbind(as.matrix(x), y)
  centred <- sweep(z, 2L, apply(z, 2L, mean))
  C <- crossprod(centred)
  P <- ncol(z) - 1L
  # The least-squares residuals by QR, with and without the intercept.
  rss <- c(centred = sum(qr.resid(qr(centred[, seq_len(P)]), centred[, P + 1L])^2),
           raw = sum(qr.resid(qr(z[, seq_len(P)]), z[, P + 1L])^2))
  list(n = nrow(z), x_mean = apply(z, 2L, mean)[seq_len(P)], y_mean = mean(y),
       xx = C[seq_len(P), seq_len(P)], xy = C[seq_len(P), P + 1L], yy = C[P + 1L, P + 1L],
       x_max = apply(abs(as.matrix(x)), 2L, max), rss = rss)
}

# Cross-products compared relative to their scale: the error of C_ij over
# sqrt(C_ii C_jj), and the error of a mean over the column's sd; the
# residual sums of squares relative to themselves.
expect_statistics <- function(ss, ref, tol = 1e-10, info = NULL) {
  expect_equal(ss$rss, ref$rss, tolerance = tol, info = info)
  expect_s3_class(ss, "bridge_suffstat")
  expect_equal(ss$n, ref$n, info = info)
  expect_identical(names(ss$x_mean), names(ref$x_mean), info = info)
  scale <- sqrt(c(diag(ref$xx), ref$yy))
  P <- length(ref$x_mean)
  rel <- function(a, b, s) max(abs(a - b) / s)
  expect_lt(rel(ss$xx, ref$xx, outer(scale[seq_len(P)], scale[seq_len(P)])), tol)
  expect_lt(rel(ss$xy, ref$xy, scale[seq_len(P)] * scale[P + 1L]), tol)
  expect_lt(rel(ss$yy, ref$yy, ref$yy), tol)
  sds <- scale / sqrt(ref$n - 1)
  expect_lt(rel(c(ss$x_mean, ss$y_mean), c(ref$x_mean, ref$y_mean), sds), tol)
  expect_equal(unname(ss$x_max), unname(ref$x_max), tolerance = 1e-15, info = info)
  expect_equal(unname(ss$x_sd), unname(sqrt(diag(ref$xx) / (ref$n - 1))),
               tolerance = 1e-12, info = info)
}

test_that("statistics from rows, a formula, chunks and SQLite equal the direct ones", {
  d <- hard_frame()
  x <- as.matrix(d[, 1:4])
  ref <- direct_statistics(x, d$y)
  # A naive sum of raw squares would lose about 12 of its 16 digits here.
  expect_gt(mean(d$big)^2 / ref$xx[1, 1] * ref$n, 1e11)
  cuts <- split(seq_len(nrow(d)), rep(1:5, c(1, 999, 500, 3, 497)))
  chunks <- lapply(cuts, function(rows) d[rows, ])
  chunks <- c(chunks[1:2], list(d[0, ]), chunks[3:5])  # an empty chunk adds nothing
  k <- 0
  reader <- function() {
    k <<- k + 1
    if (k <= length(cuts)) as.matrix(d[cuts[[k]], ])
  }
  con <- sqlite_connection()
  on.exit(DBI::dbDisconnect(con))
  DBI::dbWriteTable(con, "hard", d)
  DBI::dbWriteTable(con, "keep", data.frame(a = 1))
  cases <- list(
    matrix = function() bridge_suffstat(x, d$y),
    data_frame_xy = function() bridge_suffstat(d[, 1:4], d$y),
    one_frame = function() bridge_suffstat(d, response = "y"),
    formula = function() bridge_suffstat(y ~ ., data = d),
    chunk_list = function() bridge_suffstat(chunks, response = "y"),
    chunk_function = function() bridge_suffstat(reader, response = "y"),
    sqlite_table = function() bridge_suffstat(con, table = "hard", response = "y"),
    sqlite_query = function() {
      bridge_suffstat(con, query = "SELECT * FROM hard", response = "y",
                      predictors = names(d)[1:4])
    },
    # 2 + 4 + 15 products in queries of at most 4 columns.
    sqlite_split = function() {
      bridge_suffstat(con, table = "hard", response = "y", max_columns = 4)
    })
  for (name in names(cases)) {
    ss <- cases[[name]]()
    if (name == "formula") {
      # model.matrix() quotes the odd name as a syntactic one.
      names(ss$x_mean)[4] <- odd_name
    }
    expect_statistics(ss, ref, info = name)
  }
  expect_true(DBI::dbExistsTable(con, "keep"))
  # Predictors chosen by name, in the order given.
  ss <- bridge_suffstat(chunks, response = "y", predictors = c("plain", "big"))
  sub <- direct_statistics(x[, c("plain", "big")], d$y)
  expect_statistics(ss, sub, info = "predictors")
})

test_that("SQLite sums diabetes and a synthetic design of a million rows as R does", {
  con <- sqlite_connection()
  on.exit(DBI::dbDisconnect(con))
  DBI::dbWriteTable(con, "diabetes", diabetes)
  expect_statistics(bridge_suffstat(con, table = "diabetes", response = "y"),
                    direct_statistics(diabetes[, 1:10], diabetes$y), info = "diabetes")
  set.seed(11)
  n <- 1e6
  d <- data.frame(x1 = 1e6 + rnorm(n), x2 = rnorm(n, 5, 3), x3 = runif(n))
  d$y <- 2 * d$x2 - d$x1 + rnorm(n)
  DBI::dbWriteTable(con, "big", d)
  ss <- bridge_suffstat(con, table = "big", response = "y")
  expect_statistics(ss, direct_statistics(d[, 1:3], d$y), info = "1e6 rows")
})

test_that("names reach the SQL only as quoted identifiers", {
  con <- sqlite_connection()
  on.exit(DBI::dbDisconnect(con))
  d <- hard_frame(50)
  hostile_table <- "t\"; DROP TABLE keep; --"
  DBI::dbWriteTable(con, hostile_table, d)
  DBI::dbWriteTable(con, "keep", data.frame(a = 1))
  ss <- bridge_suffstat(con, table = hostile_table, response = "y")
  expect_statistics(ss, direct_statistics(d[, 1:4], d$y))
  ss <- bridge_suffstat(con, table = DBI::Id(table = hostile_table), response = odd_name,
                        predictors = "plain")
  expect_equal(ss$yy, sum((d[[odd_name]] - mean(d[[odd_name]]))^2), tolerance = 1e-12)
  expect_true(DBI::dbExistsTable(con, "keep"))
  expect_error(bridge_suffstat(con, table = "keep; DROP TABLE keep", response = "a"),
               "no such table")
  expect_true(DBI::dbExistsTable(con, "keep"))
})

test_that("rows with a NULL are left out in SQL, and integer columns are summed as doubles", {
  con <- sqlite_connection()
  on.exit(DBI::dbDisconnect(con))
  # Integers whose squares overflow 64-bit integer arithmetic.
  d <- data.frame(a = c(3e9, 4e9, 5e9, NA, 6e9), b = c(1, 2, NA, 4, 8), y = c(1, 3, 2, 5, 4))
  DBI::dbExecute(con, "CREATE TABLE ints (a INTEGER, b INTEGER, y INTEGER)")
  DBI::dbAppendTable(con, "ints", d)
  ss <- bridge_suffstat(con, table = "ints", response = "y")
  keep <- stats::complete.cases(d)
  expect_statistics(ss, direct_statistics(d[keep, 1:2], d$y[keep]))
})

test_that("bad sources stop with a message that says what is wrong", {
  d <- hard_frame(20)
  con <- sqlite_connection()
  on.exit(DBI::dbDisconnect(con))
  DBI::dbWriteTable(con, "hard", d)
  with_na <- d
  with_na$plain[3] <- NA
  cases <- list(
    list(quote(bridge_suffstat(list(d), response = "nope")), "chunk 1 has no column 'nope'"),
    list(quote(bridge_suffstat(list(d, d[, -3]), response = "y")), "chunk 2 has no column 'plain'"),
    list(quote(bridge_suffstat(list(d, with_na), response = "y")), "chunk 2 contains missing values"),
    list(quote(bridge_suffstat(list(transform(d, plain = "a")), response = "y")),
         "column 'plain' of chunk 1 is not numeric"),
    list(quote(bridge_suffstat(list(), response = "y")), "empty list"),
    list(quote(bridge_suffstat(function() NULL, response = "y")), "no chunk was read"),
    list(quote(bridge_suffstat(list(d), response = 1)), "'response' must be the name"),
    list(quote(bridge_suffstat(list(d[1, ]), response = "y")), "at least 2 observations"),
    list(quote(bridge_suffstat(list(d["y"]), response = "y")), "no predictor columns"),
    list(quote(bridge_suffstat(d, d$y, response = "y")), "either 'y', or 'response'"),
    list(quote(bridge_suffstat(con, response = "y")), "either 'table' or 'query'"),
    list(quote(bridge_suffstat(con, table = "hard", response = "zz")), "no column 'zz'"),
    list(quote(bridge_suffstat(con, table = "hard", query = "SELECT 1", response = "y")),
         "either 'table' or 'query'"),
    list(quote(bridge_suffstat(con, table = "hard", response = "y", max_columns = 2)),
         "'max_columns' must be at least 3"))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE, info = deparse(case[[1]]))
  }
})

test_that("PostgreSQL computes in SQL the statistics that R computes", {
  con <- postgres_connection()
  on.exit(DBI::dbDisconnect(con))
  d <- hard_frame()
  table <- "hard\"; DROP TABLE keep; --"
  DBI::dbWriteTable(con, "keep", data.frame(a = 1), overwrite = TRUE)
  DBI::dbWriteTable(con, table, d, overwrite = TRUE, row.names = FALSE)
  on.exit(DBI::dbRemoveTable(con, table), add = TRUE, after = FALSE)
  # The driver writes numbers as 15-digit text, so the oracle reads back
  # what the server holds (it returns every double exactly).
  d <- DBI::dbReadTable(con, table, check.names = FALSE)
  expect_equal(d$big, hard_frame()$big, tolerance = 1e-14)
  ref <- direct_statistics(d[, 1:4], d$y)
  expect_statistics(bridge_suffstat(con, table = table, response = "y"), ref, info = "table")
  query <- paste("SELECT * FROM", DBI::dbQuoteIdentifier(con, table))
  expect_statistics(bridge_suffstat(con, query = query, response = "y", max_columns = 5),
                    ref, info = "query")
  expect_true(DBI::dbExistsTable(con, "keep"))
  DBI::dbWriteTable(con, "diabetes", diabetes, overwrite = TRUE, row.names = FALSE)
  on.exit(DBI::dbRemoveTable(con, "diabetes"), add = TRUE, after = FALSE)
  stored <- DBI::dbReadTable(con, "diabetes")
  expect_statistics(bridge_suffstat(con, table = "diabetes", response = "y"),
                    direct_statistics(stored[, 1:10], stored$y), info = "diabetes")
})

test_that("chunks: NULL elements are skipped, names must be unique, large means keep their digits", {
  d <- hard_frame(200)
  x <- as.matrix(d[, 1:4])
  ss <- bridge_suffstat(list(d[1:100, ], NULL, d[101:200, ]), response = "y")
  expect_statistics(ss, direct_statistics(x, d$y))
  twice <- d[1:10, ]
  names(twice)[2] <- "big"
  expect_error(bridge_suffstat(list(d, twice), response = "y"),
               "chunk 2 has more than one column named 'big'")
  # Mean 1e9, sd 1, the rows sorted by the column and cut into chunks: each
  # chunk's mean is far from the others', and merging about the chunks' own
  # means would lose 7 digits of the cross-products.
  set.seed(2)
  n <- 4000
  s <- data.frame(u = 1e9 + sort(rnorm(n)), v = rnorm(n))
  s$y <- s$u - 1e9 + s$v + rnorm(n)
  ref <- direct_statistics(s[, 1:2], s$y)
  sorted <- split(s, rep(1:40, each = n / 40))
  expect_statistics(bridge_suffstat(sorted, response = "y"), ref, tol = 1e-13)
  # Columns whose squares underflow are refused, as those whose squares overflow.
  tiny <- transform(d, plain = plain * 1e-156)
  for (source in list(function() bridge_suffstat(tiny, response = "y"),
                      function() bridge_suffstat(as.matrix(tiny[, 1:4]), tiny$y),
                      function() bridge_suffstat(y ~ ., data = tiny))) {
    expect_error(source(), "column 'plain' has values no larger than .*underflow; rescale it")
  }
})
