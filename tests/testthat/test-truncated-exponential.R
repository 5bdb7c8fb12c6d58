# Texts and bad inputs of the truncated-exponential entries.

test_that("bad parameters are reported and answered with 0", {
  cases <- data.frame(
    entry = c("rtexpon_rate_both", "rtexpon_rate_both", "rtexpon_rate_both",
              "rtexpon_rate", "rtexpon_rate_left"),
    left = c(3, 1, 2, 1, 1), right = c(2, 2, 2, 2, NA), rate = c(1, -1, -5, -1, -1),
    x = c(0, 0, 2, 0, 0),
    text = c("texpon_rate: left > right, return 0.", "texpon_rate: rate < 0, return 0",
             "", "texpon_rate: rate < 0, return 0", "texpon_rate: rate < 0, return 0"),
    stringsAsFactors = FALSE)
  for (i in seq_len(nrow(cases))) {
    c <- cases[i, ]
    out <- if (c$entry == "rtexpon_rate_left") {
      draw_entry_text(c$entry, 1, c$left, c$rate)
    } else {
      draw_entry_text(c$entry, 1, c$left, c$right, c$rate)
    }
    expect_identical(out$x, c$x, label = paste("row", i))
    expect_identical(out$text, if (nzchar(c$text)) c$text else character(0),
                     label = paste("row", i))
  }
})

test_that("rtexpon_rate answers non-finite left and NaN parameters with NaN", {
  cases <- data.frame(left = c(NaN, NA, Inf, -Inf, 1, 1, 1, 1),
                      right = c(2, 2, 2, 2, NaN, NA, 2, 2),
                      rate = c(1, 1, 1, 1, 1, 1, NaN, NA))
  set.seed(30)
  out <- draw_entry_text("rtexpon_rate", nrow(cases), cases$left, cases$right, cases$rate)
  expect_identical(out$x, rep(NaN, nrow(cases)))
  shown <- c("nan", "nan", "inf", "-inf", "1", "1", "1", "1")
  expect_identical(out$text, sprintf(
    "rtexpon_rate: caught non finite left value: %s; x[i] = nan.", shown))
  # Nothing was drawn.
  after <- runif(1)
  set.seed(30)
  expect_identical(after, runif(1))
})

test_that("a rate whose reciprocal overflows gives a standard exponential over the rate", {
  # 1 / rate is infinite below about 5.6e-309; the draw is E / rate for a
  # standard exponential E, finite while E < rate * .Machine$double.xmax.
  rates <- c(5e-309, 1e-320, 5e-324)
  for (rate in rates) {
    set.seed(61)
    got <- rtexp(20, rate = rate, left = 1)
    set.seed(61)
    expect_identical(got, 1 + rexp(20) / rate, label = format(rate))
  }
  expect_true(any(is.finite(rtexp(20, rate = 5e-309))))
  # The .C entry's shifted draw takes the same path.
  set.seed(62)
  entry <- draw_entry("rtexpon_rate_left", 5, 0, 1e-320)
  set.seed(62)
  expect_identical(entry, rexp(5) / 1e-320)
})
