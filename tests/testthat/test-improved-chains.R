# The mixing chains against the original ones: with every parameter
# sampled on diabetes, and with alpha held on the correlated synthetic
# design (where the original chains' alpha does not move in any affordable
# run), the posterior means of every parameter from the original and the
# mixing chains of both schemes agree within 5 combined Monte Carlo
# standard errors; on the synthetic design with everything sampled the
# mixing chains of the two schemes agree with each other. The oracles against numerical integration loop over the
# mixing entries in test-triangles-posterior.R, test-normals.R and the C++
# driver tests.

# Posterior mean and its standard error of every parameter of one chain.
entry_summary <- function(entry, d, nsamp, seed, ...) {
  set.seed(seed)
  run <- if (grepl("^bridge_regression", entry)) {
    tri <- triangles(d$X, d$y, nsamp, 1000, entry = entry, ...)
    cbind(t(tri$beta), sig2 = tri$sig2, tau = tri$tau, alpha = tri$alpha)
  } else {
    st <- stable_chain(d$X, d$y, nsamp, 1000, entry = entry, ...)
    cbind(st$beta, sig2 = st$sig2, tau = st$tau, alpha = st$alpha)
  }
  colnames(run)[seq_len(ncol(d$X))] <- paste0("beta", seq_len(ncol(d$X)))
  apply(run[, apply(run, 2, sd) > 0, drop = FALSE], 2, chain_summary)
}

expect_agree <- function(a, b, what) {
  z <- (a["mean", ] - b["mean", ]) / sqrt(a["se", ]^2 + b["se", ]^2)
  expect_lt(max(abs(z)), 5, label = sprintf("%s: max |z| %.2f at %s", what, max(abs(z)),
                                            names(z)[which.max(abs(z))]))
}

test_that("on diabetes the original and the mixing chains of both schemes agree", {
  d <- Tarnwick:::benchmark_design("diabetes")
  prior <- list(sig2_shape = 2, sig2_scale = 1, nu_shape = 2, nu_rate = 2)
  entries <- c("bridge_reg_stable_improved", "bridge_reg_stable", "bridge_regression",
               "bridge_regression_improved")
  fits <- lapply(seq_along(entries), function(k)
    do.call(entry_summary, c(list(entries[k], d, 20000, 300 + k), prior)))
  for (k in 2:4) expect_agree(fits[[1]], fits[[k]], paste(entries[1], "vs", entries[k]))
})

test_that("on the synthetic design the chains agree, with alpha held and with everything sampled", {
  d <- Tarnwick:::benchmark_design("synthetic")
  prior <- list(sig2_shape = 2, sig2_scale = 1, nu_shape = 2, nu_rate = 2)
  held <- lapply(c("bridge_reg_stable_improved", "bridge_reg_stable"), function(entry)
    do.call(entry_summary, c(list(entry, d, 8000, 311), prior, alpha_true = 0.5)))
  expect_agree(held[[1]], held[[2]], "alpha held, improved vs original normals")
  sampled <- lapply(c("bridge_reg_stable_improved", "bridge_regression_improved"), function(entry)
    do.call(entry_summary, c(list(entry, d, 6000, 312), prior)))
  expect_agree(sampled[[1]], sampled[[2]], "everything sampled, improved normals vs triangles")
})

test_that("the mixing entries hold known values, name themselves and use the fast draw for P > N", {
  set.seed(4)
  X <- matrix(rnorm(30), 10, 3)
  y <- drop(X %*% c(1, 0, -1)) + rnorm(10)
  wide <- matrix(rnorm(24), 4, 6)
  tri <- console_of(triangles(X, y, 5, 2, sig2_true = 0.7, tau_true = 1.5, quiet = FALSE,
                              entry = "bridge_regression_improved"))
  expect_match(tri, "^Bridge Regression \\(mix\\. of triangles, joint alpha-tau draws\\):, sig2=0\\.7, tau=1\\.5\n")
  for (entry in c("bridge_regression_improved", "bridge_reg_stable_improved")) {
    run <- if (entry == "bridge_regression_improved") {
      triangles(X, y, 50, 10, sig2_true = 0.7, alpha_true = 0.4, entry = entry)
    } else {
      stable_chain(X, y, 50, 10, sig2_true = 0.7, alpha_true = 0.4, entry = entry)
    }
    expect_equal(run$sig2, rep(0.7, 50), label = entry)
    expect_equal(run$alpha, rep(0.4, 50), label = entry)
    expect_true(all(run$tau > 0) && length(unique(run$tau)) > 40, label = entry)
  }
  fast <- stable_chain(wide, y[1:4], 5, 2, sig2_true = 1, entry = "bridge_reg_stable_improved")
  expect_true(any(grepl("Using the fast Gaussian coefficient draw", fast$console)))
  square <- stable_chain(X, y, 5, 2, entry = "bridge_reg_stable_improved")
  expect_match(square$console[1], "^Bridge Regression \\(mix\\. of normals, joint alpha-tau draws\\):")
  expect_false(any(grepl("fast Gaussian", square$console)))
  # A seed fixes the chain.
  set.seed(5)
  a <- stable_chain(X, y, 20, 5, entry = "bridge_reg_stable_improved")
  set.seed(5)
  b <- stable_chain(X, y, 20, 5, entry = "bridge_reg_stable_improved")
  expect_identical(a$beta, b$beta)
})

test_that("the improved triangle chain at P > N draws from the rows the chain that X'X gives", {
  # A wide build keeps no X'X: its coordinate sweeps run from the rows and
  # their residual, its tau step and sigma^2 draw from X beta, its start by
  # conjugate gradients. Each truncated-normal draw is continuous in its
  # mean, so a short chain agrees with the standard build's to rounding:
  # sampled or held alpha, two sweeps per iteration.
  set.seed(40)
  X <- matrix(rnorm(8 * 20), 8, 20)
  y <- drop(X[, 1:3] %*% c(2, -1, 1)) + rnorm(8, sd = 0.3)
  run <- function(build, known) {
    set.seed(41)
    capture.output(out <- chain_entry("triangles_improved", y, X, c(2, 1, 2, 2, 1, 1),
                                known, 30L, 5L, FALSE, 1L, 1L, TRUE, build,
                                PACKAGE = "Tarnwick"))
    out
  }
  for (known in list(c(0, 0, 0), c(0, 0, 0.6))) {
    standard <- run("standard", known)
    wide <- run("wide", known)
    for (name in c("beta", "u", "omega", "sig2", "tau", "alpha")) {
      expect_equal(wide[[name]], standard[[name]], tolerance = 1e-8,
                   label = paste(name, "alpha", known[3]))
    }
    expect_gt(sd(as.vector(wide$beta)), 0.01)
  }
})
