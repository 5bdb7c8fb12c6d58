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
# The variate entries, with bad parameters among the good ones.
set.seed(1)
invisible(C("rtexpon_rate_left", double(3), c(0, 1, 2), c(1, -1, 2), 3L))
invisible(C("rtexpon_rate_both", double(3), c(0, 3, 1), c(1, 2, 2), c(1, 1, 0), 3L))
invisible(C("rtexpon_rate", double(3), c(0, NaN, 1), c(Inf, 1, 2), c(1, 1, 1), 3L))
invisible(C("rtnorm_left", double(3), c(-1, 3, Inf), rep(0, 3), rep(1, 3), 3L))
invisible(C("rtnorm_both", double(3), c(-1, 5, 1), c(1, 5.1, 0.5), rep(0, 3), rep(1, 3), 3L))
invisible(C("rtnorm", double(4), c(-Inf, 0, NA, 2), c(Inf, 1, 1, Inf), rep(0, 4), rep(1, 4), 4L))
invisible(C("rrtgamma_rate", double(3), c(2, 2, 0.5), c(1, 1, 3), c(10, 1.5, 0.2), 3L))
invisible(C("retstable_LD", double(4), c(0.5, 0.5, 1, 0.5), c(1, 3, 2, 1), c(0, 1, 1, -1), 4L))
C("mytest", 0L, 0)
# A sampler interrupted inside its loop, and an entry between elements.
set.seed(27)
stopifnot(interrupted(C("rrtgamma_rate", 0, 1e13, 1, 1e13, 1L)) == "interrupt")
stopifnot(interrupted(C("rrtgamma_rate", double(1e4), rep(1e8, 1e4), rep(1, 1e4), rep(1e8, 1e4), 10000L)) == "error")

cat("memcheck script complete\n")
