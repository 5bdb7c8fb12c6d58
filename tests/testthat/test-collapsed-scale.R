# The normal-mixture chains whose tau and sig2 are drawn with the
# coefficients integrated out (bridge_chain_call, chain "collapsed", with the
# quantile move of alpha, and "transport", with the transport move of alpha
# and tau): against the posterior of (alpha, tau) integrated numerically for
# one coefficient, and against the original Cholesky chain on a small
# design with more predictors than observations.
collapsed_entries <- c("normals_collapsed", "normals_transport")

collapsed_chain <- function(X, y, nsamp, burn, known = c(0, 0, 0),
                            prior = c(2, 1, 2, 2, 1, 1), entry = "normals_collapsed") {
  capture.output(out <- chain_entry(entry, as.double(y), as.matrix(X), prior, known, as.integer(nsamp),
                              as.integer(burn), FALSE, 1L, FALSE, "lean", PACKAGE = "Tarnwick"))
  out
}

test_that("for one coefficient the chain matches the posterior of alpha and tau", {
  # sig2 = 1 known, alpha ~ Beta(1, 1). With tau sampled, nu = tau^-alpha ~
  # Gamma(2, 2) integrates out: p(b | alpha) is proportional to
  # alpha Gamma(2 + 1/alpha) / Gamma(1/alpha) (2 + |b|^alpha)^-(2 + 1/alpha),
  # and E(ln tau | b, alpha) = -(digamma(2 + 1/alpha) - ln(2 + |b|^alpha)) / alpha.
  # With tau = 0.8 held, p(b | alpha) = alpha / (2 tau Gamma(1/alpha)) exp(-|b / tau|^alpha).
  # A grid over (b, alpha) gives the posterior means.
  x <- matrix(1, 5, 1)
  y <- 0.6 * c(0.9, 1.4, 0.3, 1.1, 0.6)
  b <- cusp_nodes(abs(mean(y)) + 12 / sqrt(5), 300)
  a <- gauss_legendre(200)
  G <- expand.grid(i = seq_along(b$b), k = seq_along(a$x))
  bb <- b$b[G$i]
  al <- a$x[G$k]
  loglik <- -colSums((y - outer(x[, 1], bb))^2) / 2
  cases <- list(
    list(tau = 0, seed = 71,
         log_prior = log(al) + lgamma(2 + 1 / al) - lgamma(1 / al) -
           (2 + 1 / al) * log(2 + abs(bb)^al),
         log_tau = -(digamma(2 + 1 / al) - log(2 + abs(bb)^al)) / al),
    list(tau = 0.8, seed = 72,
         log_prior = log(al) - lgamma(1 / al) - abs(bb / 0.8)^al, log_tau = NULL))
  for (case in cases) {
    lp <- loglik + case$log_prior
    w <- b$w[G$i] * a$w[G$k] * exp(lp - max(lp))
    w <- w / sum(w)
    oracle <- c(alpha = sum(w * al), log_tau = if (!is.null(case$log_tau)) sum(w * case$log_tau))
    for (entry in collapsed_entries) {
      set.seed(case$seed)
      run <- collapsed_chain(x, y, 200000, 1000, known = c(1, case$tau, 0),
                             prior = c(1, 1, 2, 2, 1, 1), entry = entry)
      for (name in names(oracle)) {
        s <- chain_summary(if (name == "alpha") run$alpha else log(run$tau))
        z <- (s[["mean"]] - oracle[[name]]) / s[["se"]]
        expect_lt(abs(z), 5, label = sprintf("%s, tau %g, %s: chain %.4f, oracle %.4f, z %.2f",
                                             entry, case$tau, name, s[["mean"]], oracle[[name]], z))
      }
    }
  }
})

test_that("for P > N with everything sampled the collapsed and the Cholesky chains agree", {
  set.seed(13)
  X <- matrix(rnorm(6 * 12), 6, 12)
  y <- drop(X[, 1:2] %*% c(1.5, -1)) + rnorm(6, sd = 0.5)
  entries <- c("normals", collapsed_entries)
  summaries <- lapply(seq_along(entries), function(k) {
    entry <- entries[[k]]
    set.seed(80 + k)
    run <- if (entry == "normals") {
      capture.output(out <- chain_entry(entry, y, X, c(2, 1, 2, 2, 1, 1), c(0, 0, 0), 40000L, 1000L,
                                  FALSE, FALSE, 1L, FALSE, "lean", PACKAGE = "Tarnwick"))
      out
    } else {
      collapsed_chain(X, y, 40000, 1000, entry = entry)
    }
    apply(cbind(t(run$beta), sig2 = run$sig2, log_tau = log(run$tau), alpha = run$alpha), 2,
          chain_summary)
  })
  for (k in 2:length(entries)) {
    z <- (summaries[[1]]["mean", ] - summaries[[k]]["mean", ]) /
      sqrt(summaries[[1]]["se", ]^2 + summaries[[k]]["se", ]^2)
    expect_lt(max(abs(z)), 5, label = paste(entries[[k]], "z =", toString(round(z, 2))))
  }
})

test_that("the collapsed chains hold known values, say what they do and are fixed by a seed", {
  set.seed(4)
  wide <- matrix(rnorm(24), 4, 6)
  y <- rnorm(4)
  banners <- c(normals_collapsed = "Drawing tau and sig2 with the coefficients integrated out",
               normals_transport = "Moving alpha and tau with the small coefficients carried along")
  for (entry in collapsed_entries) {
    set.seed(5)
    out <- NULL
    console <- capture.output(out <- chain_entry(entry, y, wide,
                                           c(2, 1, 2, 2, 1, 1), c(0.7, 0, 0.4), 50L, 10L, FALSE,
                                           1L, FALSE, "lean", PACKAGE = "Tarnwick"))
    expect_true(any(grepl(banners[[entry]], console)), label = entry)
    expect_equal(out$sig2, rep(0.7, 50), label = entry)
    expect_equal(out$alpha, rep(0.4, 50), label = entry)
    expect_true(all(out$tau > 0) && length(unique(out$tau)) > 40, label = entry)
    held <- collapsed_chain(wide, y, 50, 10, known = c(0, 1.3, 0), entry = entry)
    expect_equal(held$tau, rep(1.3, 50), label = entry)
    expect_true(all(held$sig2 > 0) && length(unique(held$sig2)) > 40, label = entry)
    expect_true(length(unique(held$alpha)) > 40, label = entry)
    set.seed(5)
    a <- collapsed_chain(wide, y, 20, 5, entry = entry)
    set.seed(5)
    b <- collapsed_chain(wide, y, 20, 5, entry = entry)
    expect_identical(a$beta, b$beta, label = entry)
  }
})

test_that("bridge_reg chooses the collapsed normal chain for P > N when no method is given", {
  set.seed(3)
  x <- matrix(rnorm(8 * 20), 8, 20)
  y <- drop(x[, 1:2] %*% c(2, -1)) + rnorm(8, sd = 0.3)
  proper <- bridge_prior(sig2_shape = 1, sig2_scale = 1)
  cases <- list(
    list(x = x, args = list(), method = "normals", collapsed = TRUE,
         note = "Method chosen for P = 20 > N - 1 = 7: normals"),
    list(x = x[, 1:5], args = list(), method = "triangles", collapsed = FALSE,
         note = "Method chosen for P = 5 <= N - 1 = 7: triangles"),
    list(x = x, args = list(method = "triangles"), method = "triangles", collapsed = FALSE,
         note = NULL),
    list(x = x, args = list(method = "normals", chain = "original"), method = "normals",
         collapsed = FALSE, note = NULL),
    list(x = x, args = list(intercept = FALSE), method = "normals", collapsed = TRUE,
         note = "Method chosen for P = 20 > N = 8: normals"))
  for (case in cases) {
    label <- paste(names(case$args), unlist(case$args), collapse = ", ")
    fit <- unconverged_ok(do.call(bridge_reg, c(list(case$x, y, nsamp = 20, burn = 5,
                                                     prior = proper, seed = 1), case$args)))
    expect_identical(fit$method, case$method, label = label)
    expect_identical(fit$collapsed, case$collapsed, label = label)
    printed <- capture.output(print(fit))
    if (is.null(case$note)) {
      expect_false(any(grepl("Method chosen", printed)), label = label)
    } else {
      expect_true(any(startsWith(printed, case$note)), label = label)
    }
    expect_true(all(is.finite(fit$draws$beta)), label = label)
  }
})
