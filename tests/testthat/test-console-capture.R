# Every call of the package captures the console around its entry calls. A
# condition that cuts such a call short, wherever it lands, must leave the
# console as it was: no diversion added, no connection left open, and the
# next line printed reaching the console.

# The calls, each small enough that the capture is a large part of it, with
# the number of trials that catches a capture left behind in most runs.
short_calls <- local({
  d <- small_data(30, seed = 11)
  list(
    capture = list(trials = 30, call = function()
      Tarnwick:::with_console(cat("inside\n"), show = FALSE)),
    nested = list(trials = 10, call = function()
      Tarnwick:::with_console(Tarnwick:::with_console(cat("inside\n"), show = TRUE),
                              show = FALSE)),
    # Two draws per chain have no R-hat, of which the fit warns: the
    # warning is muffled inside the call, so that the test runner's own
    # handler (which may catch what lands in it) never runs under the limit.
    fit = list(trials = 10, call = function()
      unconverged_ok(bridge_reg(d$x, d$y, nsamp = 2, burn = 0, chains = 8, seed = 1))),
    mode = list(trials = 10, call = function() bridge_mode(d$x, d$y, tau = 1, sig2 = 4)),
    path = list(trials = 20, call = function() bridge_path(d$x, d$y, ntau = 40, sig2 = 4)))
})

# Repeats `call` until `stop_it` (run once before) makes a condition land in
# it; the suite's hang limit ends the loop only when the condition was lost.
# Returns the condition's message, the diversions and connections the call
# left, and whether a line printed next reached our own capture; then
# repairs the console for the tests that follow.
cut_short <- function(call, stop_it) {
  sinks <- sink.number()
  before <- as.integer(rownames(showConnections(all = TRUE)))
  file <- tempfile("after")
  con <- file(file, open = "w")
  sink(con)
  caught <- tryCatch({
    stop_it()
    started <- proc.time()[["elapsed"]]
    # A call that swallowed the condition (a tryCatch that takes any
    # error) would keep this loop running for ever, the limit spent.
    while (proc.time()[["elapsed"]] - started < hang_limit) call()
    "nothing within the hang limit: the condition was swallowed"
  }, error = function(e) conditionMessage(e), interrupt = function(e) "interrupt")
  setTimeLimit()
  left <- sink.number() - sinks - 1L
  # A diversion left behind may point at a connection already closed.
  printed <- tryCatch({
    cat("after the call\n")
    TRUE
  }, error = function(e) FALSE)
  while (sink.number() > sinks) sink()
  close(con)
  reached <- printed && identical(readLines(file), "after the call")
  unlink(file)
  opened <- setdiff(as.integer(rownames(showConnections(all = TRUE))), before)
  for (k in opened) close(getConnection(k))
  list(caught = caught, sinks = left, connections = length(opened), reached = reached)
}

expect_console_restored <- function(stop_it, what, share = 1) {
  for (call_name in names(short_calls)) {
    case <- short_calls[[call_name]]
    for (k in seq_len(ceiling(case$trials * share))) {
      r <- cut_short(case$call, function() stop_it(k))
      label <- sprintf("%s cut short by %s (trial %d)", call_name, what, k)
      expect(r$caught %in% c("reached elapsed time limit", "interrupt"),
             sprintf("%s ends in '%s'", label, r$caught))
      expect(r$sinks == 0L, sprintf("%s leaves %d diversions", label, r$sinks))
      expect(r$connections == 0L, sprintf("%s leaves %d connections open", label, r$connections))
      expect(r$reached, sprintf("%s: a later line does not reach the console", label))
    }
  }
}

test_that("a time limit anywhere in a call leaves the console as it was", {
  # The limit is checked about every 50 ms; the call repeats until it
  # fires, so over the trials the firing falls in every stretch of the
  # capture (before, while and after the console is diverted).
  expect_console_restored(function(k) {
    setTimeLimit(elapsed = 0.002 * (1 + k %% 9), transient = TRUE)
  }, "a time limit")
})

test_that("an interrupt anywhere in a call leaves the console as it was", {
  skip_on_os("windows")
  # A forked process sends the interrupt after a delay that varies with the
  # trial; a limit keeps a lost signal from hanging the test.
  parent <- Sys.getpid()
  senders <- list()
  expect_console_restored(function(k) {
    senders[[length(senders) + 1L]] <<- parallel::mcparallel({
      Sys.sleep(0.005 * (k %% 7))
      tools::pskill(parent, tools::SIGINT)
    }, silent = TRUE)
    setTimeLimit(elapsed = 5, transient = TRUE)
  }, "an interrupt", share = 0.5)
  parallel::mccollect(senders)
})
