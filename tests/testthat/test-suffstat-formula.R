# A formula over chunks, over a table and over sources summarised in
# parallel gives the statistics of the same formula over the whole data
# frame in memory, factors expanded as model.matrix() expands them.

factor_frame <- function(n = 300, seed = 8) {
  set.seed(seed)
  d <- data.frame(x1 = rnorm(n, 5), x2 = runif(n), g = sample(c("lo", "mid", "hi"), n, TRUE),
                  stringsAsFactors = FALSE)
  d$y <- d$x1 - d$x2 + (d$g == "hi") + d$x1 * d$x2 + rnorm(n)
  d
}

expect_same_suffstat <- function(ss, ref, tol = 1e-10, info = NULL) {
  expect_equal(ss$n, ref$n, info = info)
  expect_identical(names(ss$x_mean), names(ref$x_mean), info = info)
  for (what in c("x_mean", "y_mean", "xx", "xy", "yy", "rss")) {
    expect_equal(ss[[what]], ref[[what]], tolerance = tol, info = paste(info, what))
  }
  expect_identical(ss$xlevels, ref$xlevels, info = info)
}

test_that("a formula over chunks and over tables equals the formula over the data frame", {
  d <- factor_frame()
  d$x1[5] <- NA
  form <- y ~ x1 + x2 + g + x1:x2
  ref <- bridge_suffstat(form, data = d)
  expect_equal(ref$n, nrow(d) - 1)
  # The first chunk lacks the level "hi", which the first pass finds.
  d <- d[order(d$g == "hi"), ]
  chunks <- split(d, rep(1:3, each = 100))
  k <- 0
  reader <- function() {
    k <<- k + 1
    if (k <= 3) chunks[[k]]
  }
  con <- sqlite_connection()
  on.exit(DBI::dbDisconnect(con))
  DBI::dbWriteTable(con, "tw_factors", d)
  cases <- list(
    list = function() bridge_suffstat(form, data = chunks),
    reader = function() bridge_suffstat(form, data = reader, xlev = list(g = c("hi", "lo", "mid"))),
    sqlite = function() bridge_suffstat(form, data = con, table = "tw_factors", chunk_rows = 70),
    sqlite_query = function() {
      bridge_suffstat(form, data = con, query = "SELECT * FROM tw_factors")
    })
  for (name in names(cases)) {
    ss <- cases[[name]]()
    expect_same_suffstat(ss, ref, info = name)
    expect_equal(ss$dropped, 1, info = name)
  }
  pg <- tryCatch(postgres_connection(), skip = function(e) NULL)
  if (!is.null(pg)) {
    DBI::dbWriteTable(pg, "tw_factors", d, overwrite = TRUE, row.names = FALSE)
    stored <- DBI::dbReadTable(pg, "tw_factors")
    expect_same_suffstat(bridge_suffstat(form, data = pg, table = "tw_factors", chunk_rows = 70),
                         bridge_suffstat(form, data = stored), info = "postgres")
    DBI::dbRemoveTable(pg, "tw_factors")
    DBI::dbDisconnect(pg)
  }
  # The fit predicts from new rows as the fit of the data frame does.
  fit <- bridge_mode(cases$sqlite(), tau = 1, sig2 = 1)
  in_memory <- bridge_mode(form, data = d, tau = 1, sig2 = 1)
  expect_equal(predict(fit, d[1:5, ]), predict(in_memory, d[1:5, ]), tolerance = 1e-8)
  # What cannot work says so.
  k <- 0
  expect_error(bridge_suffstat(form, data = reader), "give them in 'xlev'")
  k <- 0
  expect_error(bridge_suffstat(form, data = reader, xlev = list(g = c("lo", "mid"))),
               "new level")
  expect_error(bridge_suffstat(y ~ factor(x1 > 5) + x2, data = chunks),
               "factor made in the formula")
  expect_error(bridge_suffstat(y ~ g + x2, data = chunks, subset = x1 > 0), "'subset'")
  expect_error(bridge_suffstat(g ~ x2, data = chunks), "response of 'formula' must be numeric")
  for (data in list(chunks, d)) {
    expect_error(bridge_suffstat(y ~ x2 + offset(x1), data = data), "'offset' needs the rows")
  }
})

test_that("sources summarised in parallel on a future plan merge into the statistics of all rows", {
  skip_if_not_installed("future")
  skip_if_not_installed("future.apply")
  set.seed(4)
  n <- 3000
  d <- data.frame(a = 1e6 + rnorm(n), b = rnorm(n, 3), c = runif(n))
  d$y <- 2 * (d$a - 1e6) + d$b + rnorm(n, sd = 1e-3)
  ref <- bridge_suffstat(d, response = "y")
  # Shards of different sizes, sorted by a; each is a file read on its worker.
  d <- d[order(d$a), ]
  files <- vapply(1:3, function(i) tempfile(fileext = ".rds"), "")
  on.exit(unlink(files))
  cuts <- split(seq_len(n), rep(1:3, c(200, 1800, 1000)))
  for (i in 1:3) saveRDS(d[cuts[[i]], ], files[i])
  readers <- lapply(files, function(file) {
    force(file)
    function() {
      if (is.null(file)) return(NULL)
      chunk <- readRDS(file)
      file <<- NULL
      chunk
    }
  })
  old <- future::plan(future::multisession, workers = 2)
  on.exit(future::plan(old), add = TRUE)
  ss <- bridge_suffstat(readers, response = "y", parallel = TRUE)
  expect_same_suffstat(ss, ref, tol = 1e-11)
  # Summaries made elsewhere merge the same way.
  parts <- lapply(cuts, function(rows) bridge_suffstat(d[rows, ], response = "y"))
  expect_same_suffstat(bridge_suffstat(unname(parts)), ref, tol = 1e-11)
  expect_error(bridge_suffstat(list(parts[[1]], bridge_suffstat(d[1:50, -3], response = "y"))),
               "different predictors")
})
