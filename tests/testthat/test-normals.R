# The normal-mixture Gibbs sampler through its entry: texts, the order of
# its draws, the posterior it samples, and its failures.

# z-scores of each coefficient's chain mean and sd against the oracle.
oracle_z <- function(beta, oracle) {
  s <- apply(beta, 2, chain_summary)
  c(mean = (s["mean", ] - oracle$mean) / s["se", ], sd = (s["sd", ] - oracle$sd) / s["sd_se", ])
}

small_design <- function() {
  X <- cbind(c(1.2, -0.4, 0.3, 0.9, -1.1, 0.5, 0.2, -0.7),
             c(0.8, -0.1, 0.6, 0.4, -0.9, 0.1, 0.5, -0.2))
  list(X = X, y = drop(X %*% c(0.7, -0.4)) + c(0.3, -0.2, 0.1, -0.5, 0.4, 0.2, -0.1, 0.3))
}

# The chain replayed in R with R's own variates and linear algebra and the
# package's tilted stable entry: the drivers must make exactly these draws,
# in this order, and store them slot by slot. With fast, the general design
# draws its coefficients as bridge_reg_stable_fast does: u ~ N(0, D), then
# delta ~ N(0, I_N), D = diag(tau^2 / lambda). With more predictors than
# observations the chain starts at the minimum-norm solution.
replay_stable <- function(X, y, nsamp, burn, ortho, known, prior, fast = FALSE) {
  P <- ncol(X)
  XX <- crossprod(X)
  Xy <- drop(crossprod(X, y))
  sampled <- !(known > 0)
  beta <- if (P <= nrow(X)) drop(solve(XX, Xy)) else
    with(svd(X), drop(v %*% (crossprod(u, y) / d)))
  lambda <- rep(1, P)
  sig2 <- if (sampled[["sig2"]]) 0 else known[["sig2"]]
  tau <- if (sampled[["tau"]]) 0 else known[["tau"]]
  alpha <- if (sampled[["alpha"]]) 0.5 else known[["alpha"]]

  draw_tau <- function() {
    rate <- prior[["nu_rate"]] + sum(abs(beta)^alpha)
    nu <- rgamma(1, P / alpha + prior[["nu_shape"]], scale = 1 / rate)
    nu^(-1 / alpha)
  }
  draw_sig2 <- function() {
    rss <- sum((y - X %*% beta)^2)
    1 / rgamma(1, nrow(X) / 2 + prior[["sig2_shape"]], scale = 1 / (rss / 2 + prior[["sig2_scale"]]))
  }
  draw_lambda <- function() {
    2 * .C("retstable_LD", x = double(P), rep(alpha / 2, P), rep(1, P), beta^2 / tau^2, P,
           PACKAGE = "Tarnwick")$x
  }
  draw_beta <- function() {
    if (ortho) {
      d <- diag(XX) + lambda * sig2 / tau^2
      return(rnorm(P, Xy / d, sqrt(sig2 / d)))
    }
    if (fast) {
      D <- tau^2 / lambda
      u <- sqrt(D) * rnorm(P)
      v <- drop(X %*% u) / sqrt(sig2) + rnorm(nrow(X))
      w <- solve(X %*% (D * t(X)) / sig2 + diag(nrow(X)), y / sqrt(sig2) - v)
      return(u + D * drop(crossprod(X, w)) / sqrt(sig2))
    }
    U <- chol(XX + diag(sig2 * lambda / tau^2, P))
    m <- backsolve(U, backsolve(U, Xy, transpose = TRUE))
    sqrt(sig2) * backsolve(U, rnorm(P)) + m
  }
  # Metropolis-Hastings on a window of half-width 0.1 clipped to [0, 1];
  # the prior of tau given alpha enters when tau is sampled.
  draw_alpha <- function() {
    llh <- function(a) P * log(a) - P * lgamma(1 / a) - sum(abs(beta / tau)^a)
    log_tau_prior <- function(a) {
      if (!sampled[["tau"]]) return(0)
      dgamma(tau^-a, prior[["nu_shape"]], prior[["nu_rate"]], log = TRUE) + log(a) - (a + 1) * log(tau)
    }
    window <- function(a) c(max(a - 0.1, 0), min(a + 0.1, 1))
    w0 <- window(alpha)
    a1 <- runif(1, w0[1], w0[2])
    w1 <- window(a1)
    log_r <- llh(a1) - llh(alpha) +
      log(dbeta(a1, prior[["alpha_a"]], prior[["alpha_b"]])) -
      log(dbeta(alpha, prior[["alpha_a"]], prior[["alpha_b"]])) +
      log(diff(w0)) - log(diff(w1)) + log_tau_prior(a1) - log_tau_prior(alpha)
    if (runif(1) > exp(log_r)) alpha else a1
  }
  iterate <- function() {
    if (sampled[["tau"]]) tau <<- draw_tau()
    if (!ortho && sampled[["sig2"]]) sig2 <<- draw_sig2()
    lambda <<- draw_lambda()
    if (ortho && sampled[["sig2"]]) sig2 <<- draw_sig2()
    beta <<- draw_beta()
    if (sampled[["alpha"]]) alpha <<- draw_alpha()
  }

  chain <- list(beta = matrix(0, nsamp, P), lambda = matrix(0, nsamp, P),
                sig2 = numeric(nsamp), tau = numeric(nsamp), alpha = numeric(nsamp))
  store <- function(k) {
    chain$beta[k, ] <<- beta
    chain$lambda[k, ] <<- lambda
    chain$sig2[k] <<- sig2
    chain$tau[k] <<- tau
    chain$alpha[k] <<- alpha
  }
  if (!ortho && sampled[["tau"]]) tau <- draw_tau()
  for (i in 0:burn) iterate()
  store(1)
  for (k in seq_len(nsamp - 1)) {
    iterate()
    store(k + 1)
  }
  chain
}

test_that("both drivers make the draws of their iteration in order, burn + 1 burn-in iterations", {
  d <- small_design()
  prior <- c(sig2_shape = 1, sig2_scale = 1, nu_shape = 2, nu_rate = 2, alpha_a = 2, alpha_b = 3)
  cases <- list(
    list(ortho = FALSE, burn = 2, nsamp = 4, known = c(sig2 = 0, tau = 0, alpha = 0)),
    list(ortho = TRUE, burn = 2, nsamp = 4, known = c(sig2 = 0, tau = 0, alpha = 0)),
    list(ortho = FALSE, burn = 0, nsamp = 3, known = c(sig2 = 0.8, tau = 0, alpha = 0.6)),
    list(ortho = TRUE, burn = 1, nsamp = 1, known = c(sig2 = 0, tau = 1.3, alpha = 0)),
    list(ortho = FALSE, burn = 3, nsamp = 2, known = c(sig2 = 0.8, tau = 1.3, alpha = 0.6)))
  for (case in cases) {
    label <- sprintf("ortho = %s, burn = %d, known = %s", case$ortho, case$burn,
                     paste(case$known, collapse = "/"))
    set.seed(11)
    got <- do.call(stable_chain, c(list(d$X, d$y, case$nsamp, case$burn, case$ortho,
                                        sig2_true = case$known[["sig2"]],
                                        tau_true = case$known[["tau"]],
                                        alpha_true = case$known[["alpha"]]), as.list(prior)))
    after <- runif(1)
    set.seed(11)
    want <- replay_stable(d$X, d$y, case$nsamp, case$burn, case$ortho, case$known, prior)
    for (q in c("beta", "lambda", "sig2", "tau", "alpha"))
      expect_equal(got[[q]], want[[q]], tolerance = 1e-9, label = paste(q, label))
    expect_equal(after, runif(1), label = paste("stream after the call,", label))
  }
})

test_that("the banner names the scheme and the known values, and the timing lines follow", {
  d <- small_design()
  num <- "[-+0-9.a-z]+"
  cases <- data.frame(
    ortho = c(FALSE, TRUE, FALSE, TRUE),
    sig2 = c(0, 0, 2, 0), tau = c(0, 1.5, 1.5, 0), alpha = c(0, 0, 0.25, -1),
    burn = c(3, 0, 12, 5), nsamp = c(2, 3, 1, 2),
    title = c("Bridge Regression (mix. of normals):",
              "Bridge Regression (mix. of normals):, tau=1.5",
              "Bridge Regression (mix. of normals): known alpha=0.25, sig2=2, tau=1.5",
              "Bridge Regression (mix. of normals):"))
  for (i in seq_len(nrow(cases))) {
    k <- cases[i, ]
    set.seed(2)
    run <- stable_chain(d$X, d$y, k$nsamp, k$burn, k$ortho,
                        sig2_true = k$sig2, tau_true = k$tau, alpha_true = k$alpha)
    want <- c(k$title,
              if (k$ortho) "Assuming orthogonal design matrix!",
              sprintf("Burn-in: %d, Num. Samples: %d", k$burn, k$nsamp),
              sprintf("^Burn-in complete: %s sec\\. for %d iterations\\.$", num, k$burn),
              sprintf("^Expect approx\\. %s sec\\. for %d samples\\.$", num, k$nsamp),
              sprintf("^Sampling complete: %s sec\\. for %d iterations\\.$", num, k$nsamp))
    n_fixed <- length(want) - 3
    expect_equal(run$console[seq_len(n_fixed)], want[seq_len(n_fixed)], label = paste("row", i))
    expect_length(run$console, length(want))
    for (j in (n_fixed + 1):length(want))
      expect_match(run$console[j], want[j], label = paste("row", i, "line", j))
    for (q in c("sig2", "tau", "alpha")) {
      if (k[[q]] > 0) expect_equal(run[[q]], rep(k[[q]], k$nsamp), label = paste(q, "row", i))
      else expect_true(all(run[[q]] > 0), label = paste(q, "drawn in row", i))
    }
    expect_gte(run$runtime, 0)
  }
})

test_that("with sig2, tau and alpha known both drivers sample the integrated posterior", {
  d <- small_design()
  o <- orthogonal_design()
  Xo <- o$X
  yo <- o$y
  cases <- list(
    list(X = d$X[, 1, drop = FALSE], y = d$y, ortho = FALSE, sig2 = 0.5, tau = 1, alpha = 0.5),
    list(X = d$X[, 1, drop = FALSE], y = d$y, ortho = TRUE, sig2 = 0.5, tau = 1, alpha = 0.5),
    list(X = d$X, y = d$y, ortho = FALSE, sig2 = 0.6, tau = 0.7, alpha = 0.4),
    list(X = Xo, y = yo, ortho = TRUE, sig2 = 0.8, tau = 0.5, alpha = 0.7),
    list(X = Xo, y = yo, ortho = FALSE, sig2 = 0.8, tau = 0.5, alpha = 0.7))
  for (entry in c("bridge_reg_stable", "bridge_reg_stable_improved")) for (i in seq_along(cases)) {
    k <- cases[[i]]
    oracle <- bridge_moments(k$X, k$y, k$sig2, k$tau, k$alpha)
    set.seed(100 + i)
    run <- stable_chain(k$X, k$y, 100000, 100, k$ortho,
                        sig2_true = k$sig2, tau_true = k$tau, alpha_true = k$alpha, entry = entry)
    z <- oracle_z(run$beta, oracle)
    expect_lt(max(abs(z)), 5, label = sprintf("%s case %d: z of means, sds = %s", entry, i, toString(round(z, 2))))
  }
})

test_that("with tau sampled a long chain matches the posterior with nu integrated out", {
  x <- matrix(1, 5, 1)
  y <- 0.6 * c(0.9, 1.4, 0.3, 1.1, 0.6)
  prior <- marginal_log_prior(0.5, 2, 2)
  oracle <- posterior_moments(x, y, 1, prior)
  expect_equal(oracle$mean, 0.3650, tolerance = 1e-3)  # as an independent integration found
  # The mixing chain reaches the same standard errors in a fifth of the draws.
  for (entry in c("bridge_reg_stable", "bridge_reg_stable_improved")) for (ortho in c(FALSE, TRUE)) {
    set.seed(if (ortho) 7 else 8)
    run <- stable_chain(x, y, if (entry == "bridge_reg_stable") 1000000 else 200000, 1000, ortho,
                        sig2_true = 1, alpha_true = 0.5, nu_shape = 2, nu_rate = 2, entry = entry)
    z <- oracle_z(run$beta, oracle)
    expect_lt(max(abs(z)), 4, label = sprintf("%s, ortho = %s: z of mean, sd = %s", entry, ortho, toString(round(z, 2))))
  }
})

test_that("on the diabetes data both schemes give the same posterior means", {
  diabetes <- Tarnwick::diabetes
  X <- scale(as.matrix(diabetes[, 1:10]))
  y <- diabetes$y - mean(diabetes$y)
  prior <- list(sig2_shape = 2, sig2_scale = 1, nu_shape = 0.5, nu_rate = 0.5)
  set.seed(41)
  normals <- do.call(stable_chain, c(list(X, y, 30000, 1000), prior))
  set.seed(42)
  tri <- do.call(triangles, c(list(X, y, 30000, 1000), prior))
  a <- cbind(normals$beta, tau = normals$tau, alpha = normals$alpha)
  b <- cbind(t(tri$beta), tau = tri$tau, alpha = tri$alpha)
  sa <- apply(a, 2, chain_summary)
  sb <- apply(b, 2, chain_summary)
  z <- (sa["mean", ] - sb["mean", ]) / sqrt(sa["se", ]^2 + sb["se", ]^2)
  expect_lt(max(abs(z)), 5, label = paste("z =", toString(round(z, 2))))
})

test_that("the host arrays hold the chain whatever they held before", {
  d <- small_design()
  for (ortho in c(FALSE, TRUE)) {
    set.seed(3)
    zero <- stable_chain(d$X, d$y, 5, 4, ortho, fill = 0)
    set.seed(3)
    junk <- stable_chain(d$X, d$y, 5, 4, ortho, fill = 99)
    junk$runtime <- zero$runtime <- 0
    junk$console <- zero$console <- NULL
    expect_identical(junk, zero)
    expect_true(all(zero$lambda > 0 & zero$tau > 0 & zero$sig2 > 0 & zero$alpha < 1))
  }
})

test_that("an error before the run is reported and the entry returns with the initial fill", {
  d <- small_design()
  run <- stable_chain(d$X, d$y, 0, 2, fill = 99)
  expect_identical(run$console, c("Bridge Regression (mix. of normals):",
                                  "Burn-in: 2, Num. Samples: 0",
                                  "Error: Index out of bounds.", ""))
  expect_identical(run$runtime, 0)
  expect_length(run$beta, 0)

  # No rows: the model cannot be built, before any banner.
  run <- stable_chain(d$X[0, ], d$y[0], 3, 2, fill = 99)
  expect_identical(run$console, c("Error: Index out of bounds.", ""))
  expect_identical(run$beta, matrix(0, 3, 2))
  expect_identical(run$lambda, matrix(1, 3, 2))
  expect_identical(c(run$sig2, run$tau, run$alpha, run$runtime), rep(0, 10))
})

test_that("an interrupted run hands R the interrupt and leaves R usable", {
  d <- small_design()
  for (ortho in c(FALSE, TRUE)) {
    setTimeLimit(elapsed = 0.3)
    cond <- tryCatch(stable_chain(d$X, d$y, 2, 2e9, ortho), interrupt = function(e) e)
    setTimeLimit()
    expect_s3_class(cond, "interrupt")
    expect_length(stable_chain(d$X, d$y, 3, 1, ortho)$alpha, 3)
  }
})

# ---- The fast coefficient draw: bridge_reg_stable_fast ---------------

test_that("the fast entry makes the draws of its iteration in order, also for P > N", {
  d <- small_design()
  set.seed(5)
  wide <- list(X = matrix(rnorm(3 * 7), 3, 7), y = c(0.4, -1.1, 0.8))
  prior <- c(sig2_shape = 1, sig2_scale = 1, nu_shape = 2, nu_rate = 2, alpha_a = 2, alpha_b = 3)
  cases <- list(
    list(data = d, burn = 2, nsamp = 4, known = c(sig2 = 0, tau = 0, alpha = 0)),
    list(data = d, burn = 0, nsamp = 3, known = c(sig2 = 0.8, tau = 0, alpha = 0.6)),
    list(data = d, burn = 3, nsamp = 2, known = c(sig2 = 0.8, tau = 1.3, alpha = 0.6)),
    list(data = wide, burn = 2, nsamp = 5, known = c(sig2 = 0, tau = 0, alpha = 0)))
  for (case in cases) {
    label <- sprintf("P = %d, N = %d, burn = %d, known = %s", ncol(case$data$X),
                     nrow(case$data$X), case$burn, paste(case$known, collapse = "/"))
    set.seed(11)
    got <- do.call(stable_chain, c(list(case$data$X, case$data$y, case$nsamp, case$burn,
                                        sig2_true = case$known[["sig2"]],
                                        tau_true = case$known[["tau"]],
                                        alpha_true = case$known[["alpha"]],
                                        entry = "bridge_reg_stable_fast"), as.list(prior)))
    after <- runif(1)
    set.seed(11)
    want <- replay_stable(case$data$X, case$data$y, case$nsamp, case$burn, FALSE, case$known,
                          prior, fast = TRUE)
    for (q in c("beta", "lambda", "sig2", "tau", "alpha"))
      expect_equal(got[[q]], want[[q]], tolerance = 1e-9, label = paste(q, label))
    expect_equal(after, runif(1), label = paste("stream after the call,", label))
  }
})

test_that("the fast entry says so in its banner and runs the orthogonal driver unchanged", {
  d <- small_design()
  set.seed(2)
  run <- stable_chain(d$X, d$y, 2, 3, sig2_true = 2, entry = "bridge_reg_stable_fast")
  expect_equal(run$console[1:3], c("Bridge Regression (mix. of normals):, sig2=2",
                                   "Burn-in: 3, Num. Samples: 2",
                                   "Using the fast Gaussian coefficient draw."))
  expect_length(run$console, 6)
  chains <- lapply(c("bridge_reg_stable", "bridge_reg_stable_fast"), function(entry) {
    set.seed(4)
    run <- stable_chain(d$X, d$y, 6, 2, ortho = TRUE, entry = entry)
    run$runtime <- 0
    run$console <- run$console[1:3]  # the timings differ
    run
  })
  expect_identical(chains[[1]], chains[[2]])
})

test_that("with sig2, tau and alpha known the fast entry samples the integrated posterior", {
  d <- small_design()
  o <- orthogonal_design()
  Xo <- o$X
  yo <- o$y
  cases <- list(
    list(X = d$X[, 1, drop = FALSE], y = d$y, sig2 = 0.5, tau = 1, alpha = 0.5),
    list(X = d$X, y = d$y, sig2 = 0.6, tau = 0.7, alpha = 0.4),
    list(X = Xo, y = yo, sig2 = 0.8, tau = 0.5, alpha = 0.7),
    # One observation, two coefficients: the prior alone bounds one direction.
    list(X = matrix(c(1, 0.5), 1), y = 0.8, sig2 = 0.5, tau = 1, alpha = 0.9))
  for (i in seq_along(cases)) {
    k <- cases[[i]]
    oracle <- if (nrow(k$X) >= ncol(k$X)) bridge_moments(k$X, k$y, k$sig2, k$tau, k$alpha) else
      wide_bridge_moments(k$X, k$y, k$sig2, k$tau, k$alpha)
    set.seed(200 + i)
    run <- stable_chain(k$X, k$y, 100000, 100, sig2_true = k$sig2, tau_true = k$tau,
                        alpha_true = k$alpha, entry = "bridge_reg_stable_fast")
    z <- oracle_z(run$beta, oracle)
    expect_lt(max(abs(z)), 5, label = sprintf("case %d: z of means, sds = %s", i, toString(round(z, 2))))
  }
})

test_that("with tau sampled a long fast chain matches the posterior with nu integrated out", {
  x <- matrix(1, 5, 1)
  y <- 0.6 * c(0.9, 1.4, 0.3, 1.1, 0.6)
  oracle <- posterior_moments(x, y, 1, marginal_log_prior(0.5, 2, 2))
  set.seed(9)
  run <- stable_chain(x, y, 1000000, 1000, sig2_true = 1, alpha_true = 0.5, nu_shape = 2,
                      nu_rate = 2, entry = "bridge_reg_stable_fast")
  z <- oracle_z(run$beta, oracle)
  expect_lt(max(abs(z)), 4, label = sprintf("z of mean, sd = %s", toString(round(z, 2))))
})

test_that("for P > N with everything sampled the fast, the mixing and the Cholesky chains agree", {
  set.seed(13)
  X <- matrix(rnorm(6 * 12), 6, 12)
  y <- drop(X[, 1:2] %*% c(1.5, -1)) + rnorm(6, sd = 0.5)
  prior <- list(sig2_shape = 2, sig2_scale = 1, nu_shape = 2, nu_rate = 2)
  entries <- c("bridge_reg_stable", "bridge_reg_stable_fast", "bridge_reg_stable_improved")
  chains <- lapply(seq_along(entries), function(k) {
    set.seed(20 + k)
    run <- do.call(stable_chain, c(list(X, y, 40000, 1000, entry = entries[k]), prior))
    s <- apply(cbind(run$beta, sig2 = run$sig2, tau = run$tau, alpha = run$alpha), 2, chain_summary)
  })
  for (k in 2:3) {
    z <- (chains[[1]]["mean", ] - chains[[k]]["mean", ]) /
      sqrt(chains[[1]]["se", ]^2 + chains[[k]]["se", ]^2)
    expect_lt(max(abs(z)), 5, label = paste(entries[k], "z =", toString(round(z, 2))))
  }
})
