# Bridge logistic regression against the exact posterior: integrated on a
# grid for one and two coefficients with the intercept, tau and alpha held;
# with tau integrated out in closed form and alpha on the grid when both
# are sampled; and on the Pima data against a random-walk Metropolis chain.
# The Cholesky and the fast coefficient draws are each held to the oracle.

standardised <- function(x) {
  x <- scale(as.matrix(x))
  attributes(x)[c("scaled:center", "scaled:scale")] <- NULL
  x
}

test_that("intercept and coefficients follow the grid posterior with tau and alpha held", {
  set.seed(501)
  x1 <- standardised(rnorm(40))
  trials1 <- rep(3, 40)
  y1 <- rbinom(40, trials1, plogis(-0.3 + 0.8 * x1))
  x2 <- standardised(matrix(rnorm(60), 30, 2))
  y2 <- rbinom(30, 1, plogis(0.4 + drop(x2 %*% c(1, -0.5))))
  cases <- list(
    list(name = "P = 1, three trials a row", x = x1, y = y1, n = trials1, tau = 0.5, alpha = 0.6),
    list(name = "P = 2, Bernoulli", x = x2, y = y2, n = rep(1, 30), tau = 1, alpha = 0.8))
  for (case in cases) {
    prior <- function(B, alpha) -rowSums(abs(B / case$tau)^case$alpha)
    exact <- grid_moments(case$x, case$y, case$n, prior)
    for (fast in c(FALSE, TRUE)) {
      set.seed(510)
      run <- logistic_chain(case$x, case$y, case$n, 4000, 200, case$tau, case$alpha, fast)
      for (j in seq_along(exact$mean)) {
        s <- chain_summary(run$b[, j])
        label <- sprintf("%s, %s draw, b%d", case$name, if (fast) "fast" else "Cholesky", j - 1)
        expect_lt(abs(s[["mean"]] - exact$mean[j]), 5 * s[["se"]], label = paste(label, "mean"))
        expect_lt(abs(s[["sd"]] - exact$sd[j]), 5 * s[["sd_se"]], label = paste(label, "sd"))
      }
    }
  }
})

test_that("with tau and alpha sampled the chain follows the posterior with tau integrated out", {
  # nu = tau^-alpha ~ Gamma(a, r) integrates out of the prior of one
  # coefficient in closed form:
  #   p(b | alpha) = alpha r^a Gamma(a + 1/alpha) / (2 Gamma(1/alpha) Gamma(a) (r + |b|^alpha)^(a + 1/alpha)),
  # and nu | b, alpha ~ Gamma(a + 1/alpha, r + |b|^alpha), so that
  # E(log tau | b, alpha) = -(digamma(a + 1/alpha) - log(r + |b|^alpha)) / alpha.
  set.seed(520)
  x <- standardised(rnorm(30))
  y <- rbinom(30, 1, plogis(0.2 + 0.6 * x))
  prior <- bridge_prior(nu_shape = 3, nu_rate = 2, alpha_a = 2, alpha_b = 2)
  a <- prior$nu_shape
  r <- prior$nu_rate
  log_prior <- function(B, alpha) {
    log(alpha) + lgamma(a + 1 / alpha) - lgamma(1 / alpha) -
      (a + 1 / alpha) * log(r + abs(B[, 1])^alpha) + dbeta(alpha, 2, 2, log = TRUE)
  }
  functionals <- function(g) {
    log_tau <- -(digamma(a + 1 / g[, "alpha"]) - log(r + abs(g[, "b1"])^g[, "alpha"])) /
      g[, "alpha"]
    cbind(b0 = g[, "b0"], b1 = g[, "b1"], alpha = g[, "alpha"], log_tau = log_tau)
  }
  exact <- logistic_grid(x, y, rep(1, 30), log_prior, functionals, nodes = c(30, 60),
                         alpha_nodes = 40)
  set.seed(521)
  run <- logistic_chain(x, y, rep(1, 30), 8000, 500, prior = prior)
  draws <- cbind(b0 = run$b[, 1], b1 = run$b[, 2], alpha = run$alpha, log_tau = log(run$tau))
  for (name in colnames(draws)) {
    s <- chain_summary(draws[, name])
    expect_lt(abs(s[["mean"]] - exact[[name]]), 4 * s[["se"]], label = name)
  }
})

test_that("on the Pima data the Cholesky and fast draws agree with random-walk Metropolis", {
  pima <- MASS::Pima.tr
  x <- standardised(pima[, 1:7])
  y <- as.numeric(pima$type == "Yes")
  n <- rep(1, nrow(x))
  tau <- 1
  alpha <- 0.7
  set.seed(530)
  chol_run <- logistic_chain(x, y, n, 3000, 200, tau, alpha)$b
  set.seed(531)
  fast_run <- logistic_chain(x, y, n, 1500, 100, tau, alpha, fast = TRUE)$b
  # The Metropolis chain: proposals shaped by the glm covariance.
  g <- glm(y ~ x, family = binomial())
  set.seed(532)
  rw <- rw_metropolis(x, y, n, function(b) -sum(abs(b / tau)^alpha), coef(g), vcov(g),
                      60000, 2.38 / sqrt(8))[-(1:5000), ]
  runs <- list(Cholesky = chol_run, fast = fast_run, Metropolis = rw)
  summaries <- lapply(runs, function(draws) apply(draws, 2, chain_summary))
  for (pair in list(c("Cholesky", "fast"), c("Cholesky", "Metropolis"), c("fast", "Metropolis"))) {
    a <- summaries[[pair[1]]]
    b <- summaries[[pair[2]]]
    z <- (a["mean", ] - b["mean", ]) / sqrt(a["se", ]^2 + b["se", ]^2)
    expect_lt(max(abs(z)), 5, label = paste(pair, collapse = " against "))
  }
})
