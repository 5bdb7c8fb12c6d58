# Data that does not fit in memory: a design of --rows x --cols (1e7 x 20 by
# default) written to a CSV file and to an SQLite database, summarised by
# bridge_suffstat() in chunks of --chunk rows (1e5), then --nsamp draws
# (10,000) from the statistics; and a 4-chain fit on plan(multisession,
# workers = 4) against the same fit run serially. Not a test.
#
#   Rscript bench/bigdata.R [--lib=DIR] [--rows=N] [--cols=P] [--chunk=K]
#                           [--nsamp=S] [--dir=DIR] [--reps=R]
#                           [--only=read,csv,sqlite,chains,routes]
#                           [--table=4e5x20] [--frame=2e6x30]
#
# The routes task times, in one process and interleaved --reps times, each
# way of summarising against what a user could write by hand: a --table
# of SQLite (and of PostgreSQL when TARNWICK_PG_HOST names a server, as
# tools/test sets it) through bridge_suffstat() by each route, against
# fetching it in chunks of --chunk rows and summing the cross-products in
# R, and (PostgreSQL) against one aggregate statement of the raw products;
# and the formula and chunk methods on a --frame data frame against the
# matrix method. It prints medians and their ratios.
#
# Every measurement runs in a fresh R process, which prints its peak
# resident memory (VmHWM of /proc/self/status) before and after the work,
# so the growth is what the work added to a bare R process with the
# package loaded. The target: growth below the size of one chunk plus
# 100 MB. --dir keeps the data files (by default a temporary directory,
# removed at the end); the multisession and serial fits are each timed
# --reps times (3), interleaved, and their medians compared.

source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
script <- bench_script()
lib <- bench_option("lib", "")
rows <- as.numeric(bench_option("rows", "1e7"))
cols <- as.integer(bench_option("cols", "20"))
chunk <- as.numeric(bench_option("chunk", "1e5"))
nsamp <- as.integer(bench_option("nsamp", "10000"))
reps <- as.integer(bench_option("reps", "3"))
task <- bench_option("child")
only <- strsplit(bench_option("only", "read,csv,sqlite,chains,routes"), ",")[[1L]]
dims <- function(text) as.numeric(strsplit(text, "x", fixed = TRUE)[[1L]])
table_dims <- dims(bench_option("table", "4e5x20"))
frame_dims <- dims(bench_option("frame", "2e6x30"))

load_build <- function(lib) {
  suppressPackageStartupMessages(
    if (identical(lib, "")) library(Tarnwick) else library(Tarnwick, lib.loc = lib))
}

peak_mb <- function() {
  status <- readLines("/proc/self/status")
  as.numeric(sub("[^0-9]*([0-9]+).*", "\\1", grep("^VmHWM", status, value = TRUE))) / 1024
}

# ---- What a child process does ----------------------------------------

# A reader of the CSV file: --chunk records at a time from an open
# connection, by scan() straight into numeric columns (no copy of the text;
# here faster than readLines() and data.table::fread() on the lines, and
# with half their peak memory).
csv_reader <- function(file) {
  con <- file(file, "r")
  header <- strsplit(readLines(con, n = 1L), ",", fixed = TRUE)[[1L]]
  what <- stats::setNames(rep(list(0), length(header)), header)
  function() {
    columns <- scan(con, what = what, nmax = chunk, sep = ",", quiet = TRUE)
    if (length(columns[[1L]]) > 0L) return(list2DF(columns))
    close(con)
    NULL
  }
}

summarise_csv <- function(file) bridge_suffstat(csv_reader(file), response = "y")

# The reader alone, to tell its memory from that of the summary.
read_csv_only <- function(file) {
  next_chunk <- csv_reader(file)
  while (!is.null(next_chunk())) NULL
}

summarise_sqlite <- function(file) {
  con <- DBI::dbConnect(RSQLite::SQLite(), file)
  on.exit(DBI::dbDisconnect(con))
  bridge_suffstat(con, table = "design", response = "y")
}

# ---- The routes task ---------------------------------------------------

random_design <- function(n, p) {
  x <- matrix(rnorm(n * p), n, p)
  d <- as.data.frame(x + rep(10^seq(0, 6, length.out = p), each = n))
  names(d) <- paste0("x", seq_len(p))
  d$y <- drop(x %*% rnorm(p) + rnorm(n))
  d
}

# The hand-written baselines: the rows in chunks, cross-products summed in
# R (through a cursor on PostgreSQL, so that the client holds one chunk);
# one aggregate statement of the raw products.
fetch_by_hand <- function(con, postgres) {
  total <- 0
  if (postgres) {
    DBI::dbExecute(con, "BEGIN")
    DBI::dbExecute(con, "DECLARE by_hand NO SCROLL CURSOR FOR SELECT * FROM routes")
    repeat {
      rows <- DBI::dbGetQuery(con, sprintf("FETCH FORWARD %d FROM by_hand", as.integer(chunk)))
      if (nrow(rows) == 0L) break
      total <- total + crossprod(as.matrix(rows))
    }
    DBI::dbExecute(con, "ROLLBACK")
  } else {
    result <- DBI::dbSendQuery(con, "SELECT * FROM routes")
    repeat {
      rows <- DBI::dbFetch(result, n = chunk)
      if (nrow(rows) == 0L) break
      total <- total + crossprod(as.matrix(rows))
    }
    DBI::dbClearResult(result)
  }
  total
}

aggregate_by_hand <- function(con, columns) {
  pairs <- which(upper.tri(diag(length(columns)), diag = TRUE), arr.ind = TRUE)
  DBI::dbGetQuery(con, paste("SELECT", paste0("SUM(", columns[pairs[, 1]], " * ",
                                              columns[pairs[, 2]], ")", collapse = ", "),
                             "FROM routes"))
}

routes_child <- function() {
  set.seed(3)
  d <- random_design(table_dims[1], table_dims[2])
  columns <- names(d)
  cons <- list(sqlite = DBI::dbConnect(RSQLite::SQLite(), tempfile(fileext = ".sqlite")))
  if (nzchar(Sys.getenv("TARNWICK_PG_HOST"))) {
    cons$postgres <- DBI::dbConnect(RPostgreSQL::PostgreSQL(), host = Sys.getenv("TARNWICK_PG_HOST"),
                                    port = as.integer(Sys.getenv("TARNWICK_PG_PORT", "5432")),
                                    user = Sys.getenv("TARNWICK_PG_USER"),
                                    dbname = Sys.getenv("TARNWICK_PG_DBNAME", "postgres"))
  }
  for (con in cons) DBI::dbWriteTable(con, "routes", d, overwrite = TRUE, row.names = FALSE)
  rm(d)
  f <- random_design(frame_dims[1], frame_dims[2])
  x <- as.matrix(f[names(f) != "y"])
  parts <- split(f, ceiling(seq_len(nrow(f)) / chunk))
  times <- list()
  time <- function(name, expr) {
    gc()
    times[[name]] <<- c(times[[name]], system.time(expr)[["elapsed"]])
  }
  for (r in seq_len(reps)) {
    for (backend in names(cons)) {
      con <- cons[[backend]]
      time(paste(backend, "by hand: fetch"), fetch_by_hand(con, backend == "postgres"))
      if (backend == "postgres") time("postgres by hand: aggregate", aggregate_by_hand(con, columns))
      time(paste(backend, "route fetch"),
           bridge_suffstat(con, table = "routes", response = "y", route = "fetch", chunk_rows = chunk))
      # The aggregate route of SQLite takes many times longer: once.
      if (backend == "postgres" || r == 1L) {
        time(paste(backend, "route aggregate"),
             bridge_suffstat(con, table = "routes", response = "y", route = "aggregate"))
      }
    }
    time("frame: matrix method", bridge_suffstat(x, f$y))
    time("frame: formula y ~ .", bridge_suffstat(y ~ ., data = f))
    time("frame: list of chunks", bridge_suffstat(parts, response = "y"))
  }
  for (con in cons) DBI::dbDisconnect(con)
  vapply(times, stats::median, 0)
}

child <- function(task, dir) {
  load_build(lib)
  if (task == "routes") return(routes_child())
  before <- peak_mb()
  if (task == "read") {
    seconds <- system.time(read_csv_only(file.path(dir, "design.csv")))[["elapsed"]]
    return(c(before = before, after = peak_mb(), seconds = seconds))
  }
  if (task %in% c("csv", "sqlite")) {
    file <- file.path(dir, if (task == "csv") "design.csv" else "design.sqlite")
    summarise <- if (task == "csv") summarise_csv else summarise_sqlite
    summary_seconds <- system.time(ss <- summarise(file))[["elapsed"]]
    after_summary <- peak_mb()
    saveRDS(ss, file.path(dir, paste0("suffstat-", task, ".rds")))
    out <- c(before = before, after_summary = after_summary, summary_seconds = summary_seconds)
    for (method in c("triangles", "normals")) {
      sampling <- system.time(
        fit <- bridge_reg(ss, method = method, nsamp = nsamp, burn = 500, chains = 1, seed = 1))
      out[[paste0(method, "_seconds")]] <- sampling[["elapsed"]]
      out[[paste0(method, "_after")]] <- peak_mb()
      rm(fit)
    }
    return(out)
  }
  # The chain comparison, from the statistics saved by the csv task.
  ss <- readRDS(file.path(dir, "suffstat-csv.rds"))
  fit_once <- function() {
    system.time(bridge_reg(ss, method = "normals", nsamp = nsamp, burn = 500, chains = 4,
                           seed = 2))[["elapsed"]]
  }
  serial <- cold <- warm <- numeric(reps)
  for (r in seq_len(reps)) {
    future::plan(future::sequential)
    serial[r] <- fit_once()
    future::plan(future::multisession, workers = 4)
    cold[r] <- fit_once()  # includes starting the workers
    warm[r] <- fit_once()  # on the running workers
    future::plan(future::sequential)
  }
  c(serial = stats::median(serial), cold = stats::median(cold), warm = stats::median(warm))
}

if (!is.null(task)) {
  result <- child(task, bench_option("dir"))
  cat("RESULT", paste(names(result), result, sep = "=", collapse = "; "), "\n")
  quit(save = "no")
}

# ---- The parent: write the data, run the children, print --------------

run_child <- function(task, dir) {
  out <- system2(file.path(R.home("bin"), "Rscript"),
                 c(shQuote(script), paste0("--child=", task), paste0("--dir=", dir),
                   paste0("--lib=", lib), paste0("--rows=", rows), paste0("--chunk=", chunk),
                   paste0("--nsamp=", nsamp), paste0("--reps=", reps),
                   paste0("--table=", paste(table_dims, collapse = "x")),
                   paste0("--frame=", paste(frame_dims, collapse = "x"))),
                 stdout = TRUE)
  line <- grep("^RESULT", out, value = TRUE)
  if (length(line) != 1L) stop("the child '", task, "' failed:\n", paste(out, collapse = "\n"))
  fields <- strsplit(sub("^RESULT ", "", trimws(line)), "; ")[[1L]]
  stats::setNames(as.numeric(sub(".*=", "", fields)), sub("=.*", "", fields))
}

# Writes the design chunk by chunk, so the parent never holds it either:
# columns with means from 0 to 1e6 and a response with 10 non-zero effects.
write_design <- function(dir) {
  csv <- file.path(dir, "design.csv")
  db <- DBI::dbConnect(RSQLite::SQLite(), file.path(dir, "design.sqlite"))
  on.exit(DBI::dbDisconnect(db))
  set.seed(1)
  centres <- 10^seq(0, 6, length.out = cols)
  beta <- c(rnorm(min(cols, 10)), rep(0, max(cols - 10, 0)))
  left <- rows
  first <- TRUE
  while (left > 0) {
    n <- min(chunk, left)
    x <- matrix(rnorm(n * cols), n, cols)
    d <- as.data.frame(sweep(x, 2L, centres, "+"))
    names(d) <- paste0("x", seq_len(cols))
    d$y <- as.double(x %*% beta + rnorm(n))
    data.table::fwrite(d, csv, append = !first)
    if (first) DBI::dbWriteTable(db, "design", d) else DBI::dbAppendTable(db, "design", d)
    first <- FALSE
    left <- left - n
  }
}

for (pkg in c("data.table", "DBI", "RSQLite", "future", "future.apply")) {
  if (!requireNamespace(pkg, quietly = TRUE)) stop("this benchmark needs the package ", pkg)
}
if ("routes" %in% only) {
  r <- run_child("routes", tempdir())
  cat(sprintf("Routes, medians of %d (seconds): a %.0f x %.0f table, chunks of %.0f rows; a %.0f x %.0f data frame\n",
              reps, table_dims[1], table_dims[2], chunk, frame_dims[1], frame_dims[2]))
  for (name in names(r)) cat(sprintf("  %-32s %8.2f\n", name, r[[name]]))
  ratio <- function(a, b) if (all(c(a, b) %in% names(r))) r[[a]] / r[[b]] else NA
  cat(sprintf("  SQLite: route fetch / fetch by hand         %.2f (target <= 2)\n",
              ratio("sqlite route fetch", "sqlite by hand: fetch")))
  cat(sprintf("  SQLite: route aggregate / fetch by hand     %.2f\n",
              ratio("sqlite route aggregate", "sqlite by hand: fetch")))
  if ("postgres by hand: fetch" %in% names(r)) {
    best <- min(r[["postgres by hand: fetch"]], r[["postgres by hand: aggregate"]])
    auto <- r[["postgres route aggregate"]]
    cat(sprintf("  PostgreSQL: route fetch / best by hand      %.2f\n", r[["postgres route fetch"]] / best))
    cat(sprintf("  PostgreSQL: route aggregate / best by hand  %.2f (target <= 2 for the faster route)\n",
                auto / best))
  }
  cat(sprintf("  formula / matrix method                     %.2f (target <= 1.5)\n",
              ratio("frame: formula y ~ .", "frame: matrix method")))
  cat(sprintf("  list of chunks / matrix method              %.2f\n\n",
              ratio("frame: list of chunks", "frame: matrix method")))
  only <- setdiff(only, "routes")
  if (length(only) == 0L) quit(save = "no")
}
dir <- bench_option("dir")
keep <- !is.null(dir)
if (!keep) dir <- tempfile("bigdata")
dir.create(dir, showWarnings = FALSE, recursive = TRUE)
if (!file.exists(file.path(dir, "design.csv")) || !file.exists(file.path(dir, "design.sqlite"))) {
  cat(sprintf("writing %.0f x %d to %s ...\n", rows, cols, dir))
  seconds <- system.time(write_design(dir))[["elapsed"]]
  cat(sprintf("  %.0f s; CSV %.0f MB, SQLite %.0f MB\n", seconds,
              file.size(file.path(dir, "design.csv")) / 2^20,
              file.size(file.path(dir, "design.sqlite")) / 2^20))
}

chunk_mb <- chunk * (cols + 1) * 8 / 2^20
text_mb <- file.size(file.path(dir, "design.csv")) / rows * chunk / 2^20
cat(sprintf("\n%.0f rows x %d predictors, chunks of %.0f rows (%.1f MB as doubles, %.1f MB as CSV text), %d draws\n\n",
            rows, cols, chunk, chunk_mb, text_mb, nsamp))
if ("read" %in% only) {
  r <- run_child("read", dir)
  cat(sprintf("reading the CSV alone (scan, no summary): %.1f s, growth %.1f MB\n\n",
            r[["seconds"]], r[["after"]] - r[["before"]]))
}
cat(sprintf("%-8s %12s %12s %12s %12s %12s %12s\n", "source", "summary s", "growth MB",
            "target MB", "triangles s", "normals s", "final MB"))
for (task in intersect(c("csv", "sqlite"), only)) {
  r <- run_child(task, dir)
  growth <- r[["after_summary"]] - r[["before"]]
  cat(sprintf("%-8s %12.1f %12.1f %12.1f %12.2f %12.2f %12.1f\n", task, r[["summary_seconds"]],
              growth, chunk_mb + text_mb + 100, r[["triangles_seconds"]], r[["normals_seconds"]],
              r[["normals_after"]] - r[["before"]]))
}
cat("(growth: peak resident memory after summarising minus the bare process with the\n",
    "package loaded; target: one chunk, as text and as doubles, plus 100 MB; final: the\n",
    "growth after both fits)\n", sep = "")

if ("chains" %in% only) {
  r <- run_child("chains", dir)
  cat(sprintf("\n4 chains x %d draws (normals, from the statistics), medians of %d:\n", nsamp, reps))
  cat(sprintf("  serial %.2f s\n", r[["serial"]]))
  cat(sprintf("  plan(multisession, workers = 4), starting the workers: %.2f s, ratio to serial %.2f\n",
              r[["cold"]], r[["cold"]] / r[["serial"]]))
  cat(sprintf("  plan(multisession, workers = 4), workers running:      %.2f s, ratio to serial %.2f\n",
              r[["warm"]], r[["warm"]] / r[["serial"]]))
}
if (!keep) unlink(dir, recursive = TRUE)
