# The entry bridge_regression: what the host receives, its texts, its
# error and interrupt paths.

X3 <- matrix(c(1.0, 0.4, -0.8, 1.2, 0.1, -0.3, 0.9, -1.1,
               0.8, 0.6, -0.5, 1.0, 0.3, -0.1, 0.5, -0.9,
               -0.2, 1.1, 0.7, -0.4, 0.9, 0.2, -0.6, 0.3), 8, 3)
y3 <- c(1.3, 0.2, -0.9, 1.6, 0.5, -0.2, 1.1, -1.4)

test_that("the host arrays hold the chain whatever they held before", {
  for (ortho in c(FALSE, TRUE)) {
    set.seed(3)
    zero <- triangles(X3, y3, nsamp = 5, burn = 4, ortho = ortho, fill = 0)
    set.seed(3)
    junk <- triangles(X3, y3, nsamp = 5, burn = 4, ortho = ortho, fill = 99)
    junk$runtime <- zero$runtime <- 0
    expect_identical(junk, zero)
    expect_true(all(zero$shape %in% c(1, 2)))
    expect_true(all(zero$u > 0 & zero$u < 1))
    expect_true(all(zero$tau > 0 & zero$sig2 > 0 & zero$alpha > 0 & zero$alpha < 1))
  }
})

test_that("known values fill every slot and the banner names them", {
  text <- console_of(res <- triangles(X3, y3, nsamp = 4, burn = 3, sig2_true = 1.5,
                                      tau_true = 2, alpha_true = 0.7, use_hmc = TRUE,
                                      quiet = FALSE))
  expect_equal(res$sig2, rep(1.5, 4))
  expect_equal(res$tau, rep(2, 4))
  expect_equal(res$alpha, rep(0.7, 4))
  expect_match(text, paste0(
    "^Bridge Regression \\(mix\\. of triangles\\): known alpha=0\\.7, sig2=1\\.5, tau=2\n",
    "Burn-in: 3, Num\\. Samples: 4\nUsing HMC!\n",
    "Burn-in complete: [-0-9.e+]+ sec\\. for 3 iterations\\.\n",
    "Expect approx\\. [-0-9.e+]+ sec\\. for 4 samples\\.\n",
    "Sampling complete: [-0-9.e+]+ sec\\. for 4 iterations\\.\n$"))
  expect_gte(res$runtime, 0)

  text <- console_of(triangles(X3, y3, nsamp = 2, ortho = TRUE, alpha_true = -1,
                               quiet = FALSE))
  expect_match(text, paste0("^Bridge Regression \\(mix\\. of triangles\\):\n",
                            "Assuming orthogonal design matrix!\nBurn-in: 0, Num\\. Samples: 2\n"))
})

test_that("the orthogonal driver ignores niter and use_hmc", {
  set.seed(4)
  a <- triangles(X3, y3, nsamp = 6, burn = 2, ortho = TRUE)
  set.seed(4)
  b <- triangles(X3, y3, nsamp = 6, burn = 2, ortho = TRUE, niter = 5L, use_hmc = TRUE)
  a$runtime <- b$runtime <- 0
  expect_identical(a, b)
})

test_that("an error before the run is reported and the entry returns", {
  text <- console_of(res <- triangles(X3, y3, nsamp = 0, burn = 2, fill = 99, quiet = FALSE))
  expect_identical(text, paste0("Bridge Regression (mix. of triangles):\n",
                                "Burn-in: 2, Num. Samples: 0\nError: Index out of bounds.\n\n"))
  expect_identical(res$runtime, 0)
  expect_length(res$beta, 0)
})

test_that("a run stopped by a time limit hands R the time-limit error and leaves R usable", {
  for (ortho in c(FALSE, TRUE)) {
    setTimeLimit(elapsed = 0.3)
    cond <- tryCatch(triangles(X3, y3, nsamp = 2, burn = 2e9, ortho = ortho),
                     error = function(e) e, interrupt = function(e) e)
    setTimeLimit()
    expect_s3_class(cond, "error")
    expect_match(conditionMessage(cond), "reached elapsed time limit")
    res <- triangles(X3, y3, nsamp = 3, burn = 1, ortho = ortho)
    expect_length(res$alpha, 3)
  }
})
