test_that("an interrupted entry frees what it owns and R carries on", {
  setTimeLimit(elapsed = 0.3)
  cond <- tryCatch(
    .C("host_poll_probe", 1e15, PACKAGE = "Tarnwick"),
    interrupt = function(e) e
  )
  setTimeLimit()
  expect_s3_class(cond, "interrupt")
  expect_equal(.C("host_probe_live", 0L, PACKAGE = "Tarnwick")[[1]], 0L)
  expect_equal(.C("host_poll_probe", 10, PACKAGE = "Tarnwick")[[1]], 10)
})
