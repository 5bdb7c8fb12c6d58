# Connections for the database tests: SQLite in memory (or in a file, for
# tests that need a second connection), and the throwaway PostgreSQL server
# that tools/test starts for the run; the tests skip where none was started.

sqlite_connection <- function(file = ":memory:") {
  skip_if_not_installed("RSQLite")
  DBI::dbConnect(RSQLite::SQLite(), file)
}

# A throwaway PostgreSQL server that tools/test starts for the run; the
# test skips where none was started.
postgres_connection <- function() {
  host <- Sys.getenv("TARNWICK_PG_HOST")
  if (!nzchar(host)) skip("no PostgreSQL server for this run (tools/test starts one)")
  skip_if_not_installed("RPostgreSQL")
  DBI::dbConnect(RPostgreSQL::PostgreSQL(), host = host,
                 port = as.integer(Sys.getenv("TARNWICK_PG_PORT", "5432")),
                 user = Sys.getenv("TARNWICK_PG_USER"),
                 dbname = Sys.getenv("TARNWICK_PG_DBNAME", "postgres"))
}

