# Plots that stay legible with many parameters: pages of at most 16 panels,
# labels that do not overlap, neighbouring paths in different colours.

test_that("trace and density plots page 16 panels and pick defaults for many parameters", {
  set.seed(12)
  x <- matrix(rnorm(60 * 40), 60, 40)
  y <- x[, 1] * 2 + rnorm(60)
  fit <- unconverged_ok(bridge_reg(x, y, method = "normals", nsamp = 30, chains = 2,
                                   alpha = 0.5, seed = 1))
  pages <- function(...) {
    dir <- tempfile("plots")
    dir.create(dir)
    on.exit(unlink(dir, recursive = TRUE))
    grDevices::png(file.path(dir, "p%03d.png"), 600, 400)
    plot(fit, ...)
    grDevices::dev.off()
    length(list.files(dir))
  }
  # 40 coefficients, the intercept, sigma^2 and tau: three pages
  expect_identical(pages(type = "trace", pars = dimnames(as.array(fit))$variable), 3L)
  expect_message(n <- pages(type = "density"), "16 of 43 parameters")
  expect_identical(n, 1L)
  expect_message(panels <- Tarnwick:::default_panels(fit, as.array(fit)), "highest R-hat")
  expect_length(panels, 16L)
  expect_true(all(c("sig2", "tau", "(Intercept)") %in% panels))
  expect_identical(pages(type = "intervals"), 1L)
})

test_that("path labels keep their distance and neighbouring paths their own colours", {
  set.seed(3)
  for (n in c(2, 10, 60)) {
    y <- sort(runif(n)) + rnorm(n, sd = 0.01)
    gap <- 0.03
    at <- Tarnwick:::spread_labels(y, gap, c(0, 1.2))
    expect_true(all(diff(at[order(y)]) >= gap - 1e-12), info = n)
    expect_identical(order(at), order(y), info = n)
    expect_lte(max(at), 1.2)
  }
  # many paths: the labels kept sit at their own ends, apart, largest first
  ends <- c(2.7, 2.1, 1.2, rnorm(80, sd = 0.1), -1.7, -2.5)
  kept <- Tarnwick:::separated_labels(ends, 0.1)
  expect_true(all(c(1:3, 84:85) %in% kept))
  expect_true(all(diff(sort(ends[kept])) >= 0.1))
  expect_lt(length(kept), 20L)
  for (n in c(5, 10, 60, 500)) {
    colours <- Tarnwick:::distinct_colours(n)
    expect_false(anyNA(colours), info = n)
    rgb <- grDevices::col2rgb(colours)
    neighbours <- sqrt(rowSums(diff(t(rgb))^2))
    expect_gt(min(neighbours), 100)
  }
})
