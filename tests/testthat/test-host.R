# What stops a call inside the library's unwinding poll reaches R as what it
# was: the time-limit error stays that error, an interrupt an interrupt, an
# error raised by R code that the poll ran (a calling handler) that error;
# everything the call owned is freed, and the next call runs.
test_that("a condition raised in a poll reaches R as itself, with nothing left behind", {
  skip_without_proc()
  # The interrupt comes once the probe has polled for a while.
  interrupt_soon <- function() interrupt_when_busy(0.2)
  cases <- list(
    list(name = "a time limit", expected = "error: reached elapsed time limit",
         run = function(call) {
           setTimeLimit(elapsed = 0.3, transient = TRUE)
           on.exit(setTimeLimit())
           call()
         }),
    list(name = "an interrupt", expected = "interrupt", run = function(call) {
      sender <- interrupt_soon()
      on.exit(stop_sender(sender))
      call()
    }),
    list(name = "an error from a calling handler", expected = "error: raised by the handler",
         run = function(call) {
           sender <- interrupt_soon()
           on.exit(stop_sender(sender))
           withCallingHandlers(call(), interrupt = function(e) stop("raised by the handler"))
         }))
  for (case in cases) {
    caught <- tryCatch({
      case$run(function() .C("host_poll_probe", 1e15, PACKAGE = "Tarnwick"))
      "no condition"
    }, error = function(e) paste("error:", conditionMessage(e)),
    interrupt = function(e) "interrupt")
    expect(identical(caught, case$expected),
           sprintf("%s in a poll ends in '%s', not '%s'", case$name, caught, case$expected))
    expect_equal(.C("host_probe_live", 0L, PACKAGE = "Tarnwick")[[1]], 0L, label = case$name)
    expect_equal(.C("host_poll_probe", 10, PACKAGE = "Tarnwick")[[1]], 10, label = case$name)
  }
})
