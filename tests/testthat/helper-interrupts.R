# Interrupts and limits that do not depend on the machine's speed.

# A limit for calls that must end but whose length is not the point: long
# enough for any load the machine may carry, short enough to stop a loop
# that would never end.
hang_limit <- 120

# Seconds of processor time a process has used so far (utime + stime, the
# 14th and 15th fields of /proc/<pid>/stat, counted after the command name).
cpu_seconds <- function(pid) {
  stat <- readLines(sprintf("/proc/%d/stat", pid), warn = FALSE)
  fields <- strsplit(sub("^.*\\) ", "", stat), " ")[[1]]
  sum(as.numeric(fields[12:13])) / clock_ticks
}
clock_ticks <- local({
  ticks <- suppressWarnings(as.numeric(system("getconf CLK_TCK", intern = TRUE,
                                              ignore.stderr = TRUE)))
  if (length(ticks) == 1L && is.finite(ticks)) ticks else 100
})

skip_without_proc <- function() {
  skip_on_os("windows")
  skip_if_not(file.exists(sprintf("/proc/%d/stat", Sys.getpid())), "no /proc")
}

# A forked process that sends `signal` (SIGINT unless given) to `target`
# once every process in `busy` has used `seconds` of processor time more
# than now: the signal waits for the computation to be under way, however
# slowly the loaded machine runs it, rather than for a time. The R code before a compiled loop takes
# milliseconds, so a margin of a fraction of a second lands the signal
# inside the loop. stop_sender() ends the process when no signal was due.
interrupt_when_busy <- function(seconds, busy = Sys.getpid(), target = Sys.getpid(),
                                signal = tools::SIGINT) {
  force(target)
  force(signal)
  start <- vapply(busy, cpu_seconds, 0)
  parallel::mcparallel({
    while (any(vapply(busy, cpu_seconds, 0) - start < seconds)) Sys.sleep(0.01)
    tools::pskill(target, signal)
  }, silent = TRUE)
}

stop_sender <- function(sender) {
  tools::pskill(sender$pid, tools::SIGKILL)
  invisible(parallel::mccollect(sender))
}

# The armed poll of a build with test probes (TARNWICK_PROBES=1, as
# tools/test installs the package): the `poll`-th poll of the library from
# now raises an interrupt or an error with `message`, from inside that poll,
# as an interrupt or a time limit would there, or ("time limit") sets an
# elapsed time limit that has already passed, so that R's own check in the
# poll raises the real time-limit error; then it disarms. It stops work at a
# point fixed by the work itself, however fast the machine runs it. Returns the polls counted since the last arming; arm_poll(0)
# disarms.
arm_poll <- function(poll, condition = c("error", "interrupt", "time limit"),
                     message = "stopped at the armed poll") {
  condition <- match.arg(condition)
  .C("host_arm_poll", as.double(poll),
     match(condition, c("error", "interrupt", "time limit")) - 1L, message,
     PACKAGE = "Tarnwick")[[1]]
}

skip_without_probes <- function() {
  skip_if_not(is.loaded("host_arm_poll", PACKAGE = "Tarnwick"), "a build without test probes")
}

# The condition that `expr` ends in, with the `poll`-th poll armed to raise
# `condition`: "interrupt", "error: <message>", or "no condition" when it
# ends first (the probe is disarmed however it ends).
stopped_at_poll <- function(expr, poll, condition = "error") {
  arm_poll(poll, condition)
  on.exit(arm_poll(0))
  tryCatch({
    force(expr)
    "no condition"
  }, error = function(e) paste("error:", conditionMessage(e)),
  interrupt = function(e) "interrupt")
}
