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
  skip_without_probes()
  # The poll before each element is the host's own, which jumps straight
  # back to R: stopped at the 50th of 100 elements, as a time limit or an
  # interrupt would stop it there.
  for (condition in c("error", "interrupt")) {
    set.seed(32)
    got <- stopped_at_poll(draw_entry("rtnorm", 100, 0, 1, 0, 1), 50, condition)
    expect_identical(got, if (condition == "error") "error: stopped at the armed poll"
                          else "interrupt")
    set.seed(33)
    expect_length(draw_entry("rtnorm", 10, 0, 1, 0, 1), 10)
  }
})

test_that("a sampler stopped inside its loop hands control back to R", {
  skip_without_probes()
  # One element whose mixture sum runs to tens of millions of terms (the
  # seed's first uniform is 0.97): the sum polls every 100000 terms with
  # the unwinding poll, after its progress line. The first poll is the
  # entry's own, before the element; the third is the sum's second.
  set.seed(27)
  text <- capture.output(
    got <- stopped_at_poll(draw_entry("rrtgamma_rate", 1, 5e13, 1, 5e13), 3))
  expect_identical(got, "error: stopped at the armed poll")
  expect_match(text[1], "^right_tgamma_beta \\(itr k=100000\\): a=5e\\+13, b=5e\\+13, u=0.97")
  expect_match(text[2], "^right_tgamma_beta \\(itr k=200000\\)")
  set.seed(34)
  expect_length(draw_entry("rtnorm", 10, 0, 1, 0, 1), 10)
})
