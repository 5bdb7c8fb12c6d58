# Chains on forked processes, at most 'cores' at a time and the next one
# started as one ends (as parallel::mclapply(mc.preschedule = FALSE) runs
# them), with their progress relayed as they run. progressr carries no
# condition out of a forked process, so each chain writes its reports as
# lines to a FIFO that this session reads while it waits for the chains,
# and passes them on to the fit's progress report (fit_progress()).
#
# 'starts' holds each chain's start (run_chains()). Returns one element per
# chain: its run, a "try-error" when it
# failed, or NULL when its process ended without a result (killed, or out
# of memory). Processes still running when this call is left (an error,
# an interrupt) are killed.
run_forked <- function(starts, job, cores) {
  relay <- if (!is.null(job$progress)) fork_relay(job$progress)
  if (!is.null(relay)) {
    on.exit(relay$close(), add = TRUE)
    job$progress <- relay$child
  }
  runs <- vector("list", length(starts))
  running <- new.env()
  running$jobs <- list()
  on.exit(stop_forked(running$jobs), add = TRUE)
  waiting <- seq_along(starts)
  while (length(waiting) > 0L || length(running$jobs) > 0L) {
    while (length(running$jobs) < cores && length(waiting) > 0L) {
      k <- waiting[1L]
      waiting <- waiting[-1L]
      process <- parallel::mcparallel(run_start(starts[[k]], job), mc.set.seed = FALSE)
      process$chain <- k
      running$jobs[[length(running$jobs) + 1L]] <- process
    }
    # Waits for a chain to end, or for a fifth of a second, whichever
    # comes first; then passes on what the chains reported meanwhile.
    # A process that ended without a result gives NULL, with a warning
    # that run_chains() says better.
    done <- suppressWarnings(parallel::mccollect(running$jobs, wait = FALSE, timeout = 0.2))
    if (!is.null(relay)) relay$forward()
    if (is.null(done)) next
    pids <- vapply(running$jobs, function(process) process$pid, 0L)
    for (pid in names(done)) {
      j <- match(as.integer(pid), pids)
      runs[running$jobs[[j]]$chain] <- list(done[[pid]])
    }
    running$jobs <- running$jobs[!(pids %in% as.integer(names(done)))]
  }
  runs
}

# Kills the processes of chains that are still running, and reaps them
# (mccollect's warning that they delivered nothing says what is known).
stop_forked <- function(jobs) {
  if (length(jobs) == 0L) return(invisible())
  tools::pskill(vapply(jobs, function(process) process$pid, 0L), tools::SIGKILL)
  invisible(suppressWarnings(parallel::mccollect(jobs, wait = TRUE)))
}

# A FIFO that forked chains write their progress reports to, one line
# "<iterations> <sampling>" each (shorter than the pipe's atomic write, so
# that the lines of several processes never mix): child(iterations,
# sampling) writes one, forward() passes those written so far on to
# report(iterations, sampling), close() forwards the rest and removes it.
fork_relay <- function(report) {
  path <- tempfile("tarnwick-progress-")
  con <- fifo(path, open = "w+", blocking = FALSE)
  forward <- function() {
    for (line in readLines(con)) {
      fields <- strsplit(line, " ", fixed = TRUE)[[1L]]
      report$progress(as.numeric(fields[1L]), fields[2L] == "1")
    }
  }
  list(child = list(progress = function(iterations, sampling) {
         writeLines(sprintf("%.0f %d", iterations, as.integer(sampling)), con)
       }, progress_seconds = report$progress_seconds),
       forward = forward,
       close = function() {
         forward()
         close(con)
         unlink(path)
       })
}
