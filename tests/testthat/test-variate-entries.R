# The frame shared by the variate entries, the classifier of special values,
# and what an interrupt does to an entry.

test_that("an empty request draws nothing", {
  entries <- list(list("rtexpon_rate_left", 2), list("rtexpon_rate_both", 3),
                  list("rtexpon_rate", 3), list("rtnorm_left", 3), list("rtnorm_both", 4),
                  list("rtnorm", 4), list("rrtgamma_rate", 3))
  for (e in entries) {
    for (n in c(0L, -3L)) {
      set.seed(32)
      x <- do.call(.C, c(list(e[[1]], 7), rep(list(1), e[[2]]),
                         list(n, PACKAGE = "Tarnwick", NAOK = TRUE)))[[1]]
      expect_identical(x, 7, label = e[[1]])
      after <- runif(1)
      set.seed(32)
      expect_identical(after, runif(1), label = e[[1]])
    }
  }
})

test_that("mytest classifies special values and turns zero into NA", {
  cases <- list(list(0, 0L, NA_real_), list(-0, 0L, NA_real_), list(NaN, 1L, NaN),
                list(Inf, 2L, Inf), list(-Inf, 3L, -Inf), list(NA_real_, 4L, NA_real_),
                list(1.5, 0L, 1.5))
  for (case in cases) {
    out <- .C("mytest", -1L, case[[1]], PACKAGE = "Tarnwick", NAOK = TRUE)
    expect_identical(out[[1]], case[[2]], label = format(case[[1]]))
    expect_identical(out[[2]], case[[3]], label = format(case[[1]]))
  }
})

test_that("the entries are registered with their argument types", {
  expect_error(.C("rtnorm", double(1), 0L, 1, 0, 1, 1L, PACKAGE = "Tarnwick"),
               "type for argument 2")
  expect_error(.C("mytest", 0, 1, PACKAGE = "Tarnwick"), "type for argument 1")
  expect_error(.C("rtnorm", double(1), NaN, 1, 0, 1, 1L, PACKAGE = "Tarnwick"),
               "NA/NaN/Inf in foreign function call")
})

test_that("an entry stopped between elements hands control back to R", {
  # The poll before each element is the host's own: under a time limit it
  # raises the time-limit error. Each element here sums some 10^4 terms,
  # too few to reach the sampler's own poll; the 20000 elements take about
  # 4 s of processor time, far past the limit even on a fast machine; the
  # limit counts processor time, which the R code before the entry barely
  # spends however loaded the machine is.
  setTimeLimit(cpu = 0.3)
  cond <- tryCatch(draw_entry("rrtgamma_rate", 20000, 1e8, 1, 1e8),
                   error = function(e) e)
  setTimeLimit()
  expect_s3_class(cond, "error")
  expect_match(conditionMessage(cond), "time limit")
  set.seed(33)
  expect_length(draw_entry("rtnorm", 10, 0, 1, 0, 1), 10)
})

test_that("a sampler stopped inside its loop hands control back to R", {
  # One element whose mixture sum runs to tens of millions of terms (the
  # seed's first uniform is 0.97): the sum polls every 100000 terms with
  # the unwinding poll, which hands R the time-limit error, after its
  # progress line. The sum takes 0.6-1.2 s of processor time, and its
  # progress lines come every 1-3 ms. The limit is one of processor time,
  # 0.15 s: a loaded machine spends elapsed time, not processor time, in
  # the R code before the entry, and the limit comes well before the sum
  # would end even on an idle machine.
  set.seed(27)
  setTimeLimit(cpu = 0.15)
  text <- capture.output(
    cond <- tryCatch(draw_entry("rrtgamma_rate", 1, 5e13, 1, 5e13),
                     error = function(e) e, interrupt = function(e) e))
  setTimeLimit()
  expect_s3_class(cond, "error")
  expect_match(conditionMessage(cond), "reached CPU time limit")
  expect_match(text[1], "^right_tgamma_beta \\(itr k=100000\\): a=5e\\+13, b=5e\\+13, u=0.97")
  set.seed(34)
  expect_length(draw_entry("rtnorm", 10, 0, 1, 0, 1), 10)
})
