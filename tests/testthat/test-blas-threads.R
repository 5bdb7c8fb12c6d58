# The chains run with the BLAS on the count of option tarnwick.blas_threads
# (1 by default), their set-up on that of tarnwick.setup_threads (the
# caller's by default), and both hand the BLAS back with the count it had. The machines
# that run these tests use OpenBLAS, which lets the count be set.

skip_without_thread_control <- function() {
  if (is.na(Tarnwick:::blas_threads())) skip("this BLAS does not let its thread count be set")
}

# A job whose sampler only reports the count it ran with; an error on request.
probe_job <- function(fail = FALSE) {
  list(show = FALSE, sampler = function(job) {
    if (fail) stop("probe failed")
    list(threads = Tarnwick:::blas_threads())
  })
}

test_that("a chain runs on the option's thread count and restores the BLAS's", {
  skip_without_thread_control()
  before <- Tarnwick:::blas_threads()
  on.exit(Tarnwick:::blas_threads(before))
  Tarnwick:::blas_threads(3L)
  streams <- Tarnwick:::chain_streams(1L, 2L)
  cases <- list(list(option = NULL, inside = 1L, label = "unset"),
                list(option = 2L, inside = 2L, label = "2"),
                list(option = NA, inside = 3L, label = "NA"))
  for (case in cases) {
    saved <- options(tarnwick.blas_threads = case$option)
    runs <- Tarnwick:::run_chains(streams, probe_job(), cores = 1L, cl = NULL)
    options(saved)
    label <- case$label
    expect_identical(vapply(runs, function(run) run$threads, 0L), rep(case$inside, 2L),
                     label = label)
    expect_identical(Tarnwick:::blas_threads(), 3L, label = label)
  }
  # Also when the chain fails.
  expect_error(Tarnwick:::run_chains(streams, probe_job(fail = TRUE), cores = 1L, cl = NULL),
               "probe failed")
  expect_identical(Tarnwick:::blas_threads(), 3L)
})

test_that("a fit leaves the thread count as it was, and a bad option is refused", {
  skip_without_thread_control()
  before <- Tarnwick:::blas_threads()
  on.exit(Tarnwick:::blas_threads(before))
  Tarnwick:::blas_threads(2L)
  X <- matrix(rnorm(60), 20)
  y <- X[, 1] + rnorm(20)
  fit <- unconverged_ok(bridge_reg(X, y, nsamp = 20, burn = 5, seed = 1))
  expect_identical(Tarnwick:::blas_threads(), 2L)
  for (option in c("tarnwick.blas_threads", "tarnwick.setup_threads")) {
    for (bad in list(0, 1.5, "one")) {
      saved <- options(stats::setNames(list(bad), option))
      expect_error(bridge_reg(X, y, nsamp = 20, burn = 5, seed = 1), option,
                   label = paste(option, format(bad)))
      options(saved)
    }
  }
})
