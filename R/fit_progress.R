# The progress of a fit's chains. One progressor per fit, of one step per
# iteration of every chain, made in the fit's frame; each chain reports to
# it through the chain entry's 'progress' setting, now and then (at most
# about a hundred times a chain, and no sooner than
# getOption("tarnwick.progress_seconds", 0.2) seconds after its last
# report), with the iterations run since its last report. Without
# progressr the job has no progress and the chains report nothing.
#
# A caller that runs chains in several calls (rounds, continuations) makes
# one with the iterations of all of them, chain_iterations() each.
fit_progress <- function(chains, iterations, envir = parent.frame()) {
  p <- new_progress(chains * iterations, envir)
  if (is.null(p)) return(NULL)
  report <- function(iterations, sampling) {
    p(message = if (sampling) "sampling" else "burn-in", amount = iterations)
  }
  # Sent to future workers as it is: its environment holds the progressor
  # only, so that a worker needs progressr but not this package to read it.
  environment(report) <- list2env(list(p = p), parent = globalenv())
  list(progress = report, progress_seconds = progress_seconds())
}

# The least seconds between two reports of a chain.
progress_seconds <- function() as.double(getOption("tarnwick.progress_seconds", 0.2))

# The iterations one chain of 'job' runs: burn + 1 before its first stored
# draw (every sampler stores the state after burn + 1 iterations first) and
# thin for each further draw. A continued chain (resumed) runs no burn-in
# (start_settings()) and thin iterations per draw, the first included.
chain_iterations <- function(job, resumed = FALSE) {
  if (resumed) return(job$nsamp * job$thin)
  job$burn + 1 + max(job$nsamp - 1, 0) * job$thin
}

# The progress of chains that ran where it is not relayed (a cluster):
# each chain's iterations at once, once the chains are back.
report_finished_chains <- function(progress, chains, iterations) {
  if (is.null(progress)) return(invisible())
  for (k in seq_len(chains)) progress$progress(iterations, TRUE)
  invisible()
}
