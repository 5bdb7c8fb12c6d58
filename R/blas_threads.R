# The BLAS thread count while a chain runs. Every iteration makes many
# small BLAS calls, on P x P or N x N matrices, where a multithreaded BLAS
# spends more time waking and synchronising its threads than it saves: with
# OpenBLAS's default of one thread per core, a fit with N = 100 and P = 500
# took up to 2.3 times as long as on one thread on an idle machine, and
# more on a busy one, while at N = 2000, P = 1000 one thread was no slower
# (bench/blas_threads.R).
# Chains use more cores through 'cores', a cluster or a future plan. The
# option "tarnwick.blas_threads" sets the count (default 1); NA leaves the
# BLAS as it is. Only a BLAS that lets the count be set while running
# (OpenBLAS) is changed.

# The count a chain runs with, read from the option where the fit was
# called, so that it travels with the job to any worker.
chain_blas_threads <- function() {
  n <- getOption("tarnwick.blas_threads", 1L)
  if (length(n) == 1L && is.na(n)) return(NA_integer_)
  check_count(n, "option tarnwick.blas_threads", lower = 1)
}

# The BLAS thread count before the call, NA when the BLAS does not say;
# sets it to n unless n is NA.
blas_threads <- function(n = NA_integer_) {
  .Call("blas_threads_call", if (is.na(n)) 0L else as.integer(n),
        PACKAGE = "Tarnwick")$threads
}

# Evaluates expr with the BLAS on n threads (as it is when n is NA or
# NULL), and restores the count the BLAS had, also after an error or an
# interrupt.
with_blas_threads <- function(n, expr) {
  if (length(n) == 0L || is.na(n)) return(expr)
  bracket(function() blas_threads(n),
          function(before) if (!is.na(before)) blas_threads(before),
          expr)
}
