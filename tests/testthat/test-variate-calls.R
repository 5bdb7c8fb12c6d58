# The variate functions check and recycle their parameters inside their
# .Call entries. Element for element they must give the host entry's draw
# for the valid elements, in order, NaN for the others (or the point of a
# zero sd), one warning when any NaN results, and nothing else.

test_that("the variate functions draw the host entries' streams on their valid elements", {
  cases <- list(
    list(f = "rtnorm", args = list(n = 6, mean = c(0, NA, 1, 2, 0.5, 1L), sd = c(1, 1, -1, 0, 2, 1),
                                   left = c(-Inf, 0, 0, 1, 1, 3), right = c(Inf, Inf, 2, Inf, 1.5, NaN)),
         entry = "rtnorm", valid = c(1, 5), point = c(4, 2),
         params = function(a, i) list(a$left[i], a$right[i], a$mean[i], a$sd[i])),
    list(f = "rtnorm", args = list(n = 5, mean = 1:2, left = c(-1, 5)),
         entry = "rtnorm", valid = 1:5,
         params = function(a, i) list(rep_len(a$left, 5), rep(Inf, 5),
                                      rep_len(as.double(a$mean), 5), rep(1, 5))),
    list(f = "rtexp", args = list(n = 5, rate = c(1, -1, 2, 1, 0.5), left = c(0, 0, 1, Inf, 2),
                                  right = c(Inf, 1, 3, Inf, 1)),
         entry = "rtexpon_rate", valid = c(1, 3),
         params = function(a, i) list(a$left[i], a$right[i], a$rate[i])),
    list(f = "rrtgamma", args = list(n = 4, shape = c(2, 0, 0.5, 3), rate = 1, right = c(1, 1, 0.2, Inf)),
         entry = "rrtgamma_rate", valid = c(1, 3),
         params = function(a, i) list(a$shape[i], rep(1, length(i)), a$right[i])),
    list(f = "retstable", args = list(n = 5, alpha = c(0.5, 1.2, 0.5, 0.7, 0.5), V0 = c(1, 1, -1, 2, 1),
                                      h = c(0, 1, 1, 3, NA)),
         entry = "retstable_LD", valid = c(1, 4),
         params = function(a, i) list(a$alpha[i], a$V0[i], a$h[i])),
    list(f = "rpg", args = list(n = 5, b = c(1, 2.5, 0, 3, -1), z = c(0, 1, 4, -2, 1)),
         entry = "rpolya_gamma", valid = 1:4,
         params = function(a, i) list(a$b[i], a$z[i])))
  for (case in cases) {
    set.seed(40)
    expect_warning(got <- do.call(case$f, case$args),
                   if (length(case$valid) < case$args$n) "NAs produced" else NA)
    after <- .Random.seed
    set.seed(40)
    p <- case$params(case$args, case$valid)
    want <- rep(NaN, case$args$n)
    want[case$valid] <- do.call(.C, c(list(case$entry, double(length(case$valid))), p,
                                      list(length(case$valid), PACKAGE = "Tarnwick", NAOK = TRUE)))[[1]]
    if (!is.null(case$point)) want[case$point[1]] <- case$point[2]
    expect_identical(.Random.seed, after, label = paste(case$f, "stream position"))
    expect_identical(got, want, label = case$f)
  }
})

test_that("a variate call reads n as a count or a length, and unwinds when interrupted", {
  set.seed(41)
  a <- rtexp(c(7, 8, 9), rate = 2)
  set.seed(41)
  expect_identical(a, rexp(3, 2))
  expect_identical(rtnorm(0), double(0))
  expect_identical(rtnorm(2.9, mean = numeric(0)), c(NaN, NaN)) |> expect_warning("NAs produced")
  expect_error(rtnorm(2, mean = "a"), "'mean' must be numeric")
  expect_error(rtnorm(2, sd = factor(1)), "'sd' must be numeric")
  # Stopped between elements, where the call polls every 4096 of them: an
  # error or an interrupt raised in its second poll reaches R as itself.
  skip_without_probes()
  for (condition in c("error", "interrupt")) {
    set.seed(27)
    got <- stopped_at_poll(rtnorm(10000), 2, condition)
    expect_identical(got, if (condition == "error") "error: stopped at the armed poll"
                          else "interrupt")
  }
  set.seed(42)
  x <- rtnorm(3, left = 1)
  set.seed(42)
  expect_identical(x, draw_entry("rtnorm", 3, 1, Inf, 0, 1))
})
