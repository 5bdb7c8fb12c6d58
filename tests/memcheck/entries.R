# Calls every entry of the package once or twice, small, under valgrind,
# including the error paths and an interrupted run.
library(Tarnwick)
C <- function(name, ...) .C(name, ..., PACKAGE = "Tarnwick", NAOK = TRUE)

interrupted <- function(expr) {
  setTimeLimit(elapsed = 1)
  on.exit(setTimeLimit())
  tryCatch(expr, interrupt = function(e) "interrupt", error = function(e) "error")
}

# The unwinding poll, interrupted with an owned object alive.
stopifnot(interrupted(C("host_poll_probe", 1e15)) == "interrupt")
stopifnot(C("host_probe_live", 0L)[[1]] == 0L)
cat("memcheck script complete\n")
