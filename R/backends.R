# Chains on a future backend. When the session has set a plan other than
# sequential (future::plan(multisession), a cluster of hosts,
# future.batchtools for a scheduler), bridge_reg() hands every chain to it
# as one future, through future.apply; without a plan, or with
# plan(sequential), the chains run here as before. The streams are made
# here, so the draws are the same on every backend.

# Whether the session's current plan runs futures elsewhere. A plan can
# only have been set when future is loaded, so nothing is loaded to ask.
future_plan_active <- function() {
  isNamespaceLoaded("future") && !inherits(future::plan(), "sequential")
}

# Runs every chain as one future, from its start (run_chains()). The job
# is sent without functions of this package (so that nothing needs the
# package before the worker has found it; the worker finds the chain's
# sampler by name), and the worker first looks for the package in the
# libraries of this session, as prepare_cluster() does for a cluster.
run_chains_future <- function(streams, job) {
  if (!requireNamespace("future.apply", quietly = TRUE)) {
    fail("a future plan is set, and running chains on it needs the package future.apply")
  }
  job$show <- FALSE
  job$sampler_name <- sampler_name(job$sampler)
  job$sampler <- NULL
  libs <- unique(c(dirname(getNamespaceInfo("Tarnwick", "path")), .libPaths()))
  plan <- future::plan()
  tryCatch(future.apply::future_lapply(streams, future_chain, job = job, libs = libs,
                                       future.seed = FALSE, future.chunk.size = 1L,
                                       future.packages = character(), future.label = "chain %d"),
           FutureError = function(e) lost_future_worker(e, plan))
}

# A future whose worker died (killed, or out of memory) fails with a
# FutureError, and every later future of the plan would fail on the dead
# worker's connection. The plan is set again, which starts new workers, and
# the error names the chain that was lost (each future is labelled with
# its chain, and future quotes the label).
lost_future_worker <- function(e, plan) {
  chain <- regmatches(conditionMessage(e), regexpr("chain [0-9]+", conditionMessage(e)))
  if (length(chain) == 0L) chain <- "a chain"
  restarted <- tryCatch({
    future::plan(plan)
    TRUE
  }, error = function(e) FALSE)
  fail("%s was lost: its future worker stopped (killed, or out of memory?): %s. %s",
       chain, conditionMessage(e),
       if (restarted) {
         "The plan has been set again, which starts new workers, so the next fit can run"
       } else {
         "Set the plan again (future::plan(future::plan())) to start new workers"
       })
}

# The name of a chain function of this package (sample_triangles(), ...),
# by which a worker finds it.
sampler_name <- function(sampler) {
  ns <- asNamespace("Tarnwick")
  names <- ls(envir = ns, pattern = "^sample_", all.names = TRUE)
  names[vapply(names, function(name) identical(get(name, envir = ns), sampler), TRUE)][1L]
}

# The worker's side; its environment is set to the global one below, so
# that sending it does not need the package.
future_chain <- function(start, job, libs) {
  libs <- libs[dir.exists(libs)]
  .libPaths(c(libs, .libPaths()))
  ns <- asNamespace("Tarnwick")
  job$sampler <- get(job$sampler_name, envir = ns)
  get("run_start", envir = ns)(start, job)
}
environment(future_chain) <- globalenv()
