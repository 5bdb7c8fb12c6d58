# What stops a call inside the library's unwinding poll reaches R as what it
# was: the time-limit error stays that error, an interrupt an interrupt, an
# error raised by R code that the poll ran (a calling handler) that error;
# everything the call owned is freed, and the next call runs.
test_that("a condition raised in a poll reaches R as itself, with nothing left behind", {
  skip_without_proc()
  # The probes are in the build for the tests only (TARNWICK_PROBES=1, as
  # tools/test installs it), not in the shipped library.
  skip_if_not(is.loaded("host_poll_probe", PACKAGE = "Tarnwick"), "a build without test probes")
  # The interrupt comes once the probe has polled for a while.
  interrupt_soon <- function() interrupt_when_busy(0.2)
  cases <- list(
    # R's own time limit, set already passed by the armed poll, so that R's
    # check raises it once the loop is under way.
    list(name = "a time limit", expected = "error: reached elapsed time limit",
         run = function(call) {
           arm_poll(50, "time limit")
           on.exit({
             arm_poll(0)
             setTimeLimit()
           })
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
  # The plain poll, for loops that own nothing, under the time limit too.
  cases <- c(cases, list(list(name = "a time limit in a plain poll",
                              expected = "error: reached elapsed time limit", plain = TRUE,
                              run = cases[[1]]$run)))
  for (case in cases) {
    probe <- if (isTRUE(case$plain)) "host_plain_poll_probe" else "host_poll_probe"
    caught <- tryCatch({
      case$run(function() .C(probe, 1e15, PACKAGE = "Tarnwick"))
      "no condition"
    }, error = function(e) paste("error:", conditionMessage(e)),
    interrupt = function(e) "interrupt")
    expect(identical(caught, case$expected),
           sprintf("%s in a poll ends in '%s', not '%s'", case$name, caught, case$expected))
    expect_equal(.C("host_probe_live", 0L, PACKAGE = "Tarnwick")[[1]], 0L, label = case$name)
    expect_equal(.C("host_poll_probe", 10, PACKAGE = "Tarnwick")[[1]], 10, label = case$name)
  }
})

# The armed poll stops finite work at a given poll, as a time limit or an
# interrupt would there: the tests of finite work rely on it.
test_that("the armed poll raises its condition at the poll it was armed for, once", {
  skip_without_probes()
  cases <- expand.grid(probe = c("host_poll_probe", "host_plain_poll_probe"),
                       condition = c("error", "interrupt"), stringsAsFactors = FALSE)
  for (i in seq_len(nrow(cases))) {
    c <- cases[i, ]
    label <- paste(c$probe, c$condition)
    arm_poll(7, c$condition)
    caught <- tryCatch({
      .C(c$probe, 1000, PACKAGE = "Tarnwick")
      "no condition"
    }, error = function(e) paste("error:", conditionMessage(e)),
    interrupt = function(e) "interrupt")
    expect_identical(caught, if (c$condition == "error") "error: stopped at the armed poll"
                             else "interrupt", label = label)
    # The seventh poll raised it, and the probe is disarmed: the next call
    # polls to its end.
    expect_identical(arm_poll(0), 7, label = label)
    expect_equal(.C(c$probe, 100, PACKAGE = "Tarnwick")[[1]], 100, label = label)
    expect_identical(arm_poll(0), 100, label = label)
    expect_equal(.C("host_probe_live", 0L, PACKAGE = "Tarnwick")[[1]], 0L, label = label)
  }
  # Armed past the work's end, it never fires.
  arm_poll(101)
  expect_equal(.C("host_poll_probe", 100, PACKAGE = "Tarnwick")[[1]], 100)
  expect_identical(arm_poll(0), 100)
})
