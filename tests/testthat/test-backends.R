# Chains on future backends: every plan gives the draws of the serial run,
# chain for chain, since the streams are made before the chains are handed
# out.

test_that("chains on every future plan are identical to the serial run", {
  unconverged_ok({
    skip_if_not_installed("future")
    skip_if_not_installed("future.apply")
    d <- small_data()
    old_plan <- future::plan()
    old_options <- options(future.cache.path = file.path(tempdir(), "tarnwick-future"))
    on.exit({
      future::plan(old_plan)
      options(old_options)
    })
    serial <- list(
      triangles = bridge_reg(d$x, d$y, method = "triangles", nsamp = 15, burn = 5, chains = 3,
                             seed = 31),
      normals = bridge_reg(d$x, d$y, method = "normals", nsamp = 15, burn = 5, chains = 3,
                           seed = 31))
    plans <- list(
      sequential = function() future::plan(future::sequential),
      multisession = function() future::plan(future::multisession, workers = 2),
      cluster = function() future::plan(future::cluster, workers = c("localhost", "localhost")))
    if (requireNamespace("future.batchtools", quietly = TRUE)) {
      plans$batchtools_local <- function() future::plan(future.batchtools::batchtools_local)
    }
    for (name in names(plans)) {
      plans[[name]]()
      methods <- if (name == "batchtools_local") "normals" else names(serial)
      for (method in methods) {
        fit <- bridge_reg(d$x, d$y, method = method, nsamp = 15, burn = 5, chains = 3, seed = 31)
        expect_identical(fit$draws, serial[[method]]$draws, info = paste(name, method))
      }
    }
    # The chains of a plan ran elsewhere: verbose shows their console after
    # they finish, chain by chain.
    future::plan(future::multisession, workers = 2)
    shown <- capture.output(bridge_reg(d$x, d$y, nsamp = 5, burn = 1, chains = 2, seed = 1,
                                       verbose = TRUE))
    expect_identical(grep("^Chain [0-9]:$", shown, value = TRUE), c("Chain 1:", "Chain 2:"))
    # cores keeps working with a plan set, and takes precedence over it.
    forked <- bridge_reg(d$x, d$y, method = "triangles", nsamp = 15, burn = 5, chains = 3,
                         cores = 2, seed = 31)
    expect_identical(forked$draws, serial$triangles$draws)
  })
})

# A future worker that dies while it runs a chain: the error names the
# chain, the plan is set again, and the next fit on it runs.
test_that("a killed future worker names its chain and leaves the plan usable", {
  skip_if_not_installed("future")
  skip_if_not_installed("future.apply")
  skip_without_proc()
  d <- small_data()
  old_plan <- future::plan()
  on.exit(future::plan(old_plan))
  future::plan(future::sequential)
  serial <- unconverged_ok(bridge_reg(d$x, d$y, nsamp = 15, burn = 5, chains = 2, seed = 31))
  # One worker (a cluster plan, since multisession with one worker runs
  # here), which runs chain 1 first.
  future::plan(future::cluster, workers = 1)
  worker <- future::value(future::future(Sys.getpid()))
  expect_true(worker != Sys.getpid())
  killer <- interrupt_when_busy(0.3, busy = worker, target = worker, signal = tools::SIGKILL)
  expect_error(bridge_reg(d$x, d$y, nsamp = 2, burn = 2e9, chains = 2, seed = 1),
               "chain 1 was lost: its future worker stopped", fixed = TRUE)
  stop_sender(killer)
  again <- unconverged_ok(bridge_reg(d$x, d$y, nsamp = 15, burn = 5, chains = 2, seed = 31))
  expect_identical(again$draws, serial$draws)
})
