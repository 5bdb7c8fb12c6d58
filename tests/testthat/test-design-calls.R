# The design is checked and standardised in compiled code without copies of
# it; the results must be those of R's own arithmetic.

test_that("standardising gives R's centres, scales and standardised columns", {
  set.seed(50)
  x <- cbind(a = rnorm(30, 1e3, 5), b = runif(30), c = rnorm(30) * 1e-3)
  xi <- matrix(c(1:29, 40L), 15, 2, dimnames = list(NULL, c("u", "v")))
  cases <- list(list(x = x, intercept = TRUE, standardize = TRUE),
                list(x = x, intercept = FALSE, standardize = TRUE),
                list(x = x, intercept = TRUE, standardize = FALSE),
                list(x = x, intercept = FALSE, standardize = FALSE),
                list(x = xi, intercept = TRUE, standardize = TRUE))
  for (case in cases) {
    x <- case$x
    y <- seq_len(nrow(x)) / 3
    got <- Tarnwick:::standardise(x, y, case$standardize, case$intercept)
    center <- if (case$intercept) colMeans(x) else setNames(rep(0, ncol(x)), colnames(x))
    xc <- sweep(x, 2L, center)
    scale <- if (case$standardize) sqrt(colSums(xc^2) / (nrow(x) - 1)) else
      setNames(rep(1, ncol(x)), colnames(x))
    label <- paste(typeof(x), case$intercept, case$standardize)
    expect_identical(got$x_center, center, label = label)
    expect_identical(got$x_scale, scale, label = label)
    expect_identical(got$x, sweep(xc, 2L, scale, "/"), label = label)
    expect_identical(got$y, y - if (case$intercept) mean(y) else 0, label = label)
    if (case$intercept) {
      # rotated in the same pass: rows 2..n plus the shift times row 1
      rotated <- Tarnwick:::standardise(x, y, case$standardize, TRUE, rotate = TRUE)
      shift <- 1 / (sqrt(nrow(x)) - 1)
      z <- unname(got$x)
      expect_identical(unname(rotated$x), sweep(z[-1L, ], 2L, shift * z[1L, ], "+"),
                       label = label)
      expect_identical(colnames(rotated$x), colnames(x), label = label)
      expect_identical(rotated$y, got$y[-1L] + shift * got$y[1L], label = label)
      expect_identical(rotated[-(1:2)], got[-(1:2)], label = label)
    }
  }
  expect_error(Tarnwick:::standardise(cbind(a = 1:4, k = 2), 1:4, TRUE, TRUE),
               "'x' column 'k' is constant")
})

test_that("the design checks find infinite and oversized values without copying", {
  x <- matrix(rnorm(20), 10)
  y <- rnorm(10)
  bad <- list(list(x = replace(x, 7, Inf), y = y, message = "'x' contains infinite values"),
              list(x = x, y = replace(y, 3, -Inf), message = "'y' contains infinite values"),
              list(x = replace(x, 2, -3e150), y = y,
                   message = "'x' has values of size up to 3e+150, whose squares overflow"),
              list(x = x, y = replace(y, 9, 2e151),
                   message = "'y' has values of size up to 2e+151, whose squares overflow"))
  for (case in bad) {
    expect_error(bridge_reg(case$x, case$y, nsamp = 5, burn = 1), case$message, fixed = TRUE)
  }
  expect_identical(.Call("design_scan_call", c(1L, -7L, NA), PACKAGE = "Tarnwick"), c(1, 7))
})
