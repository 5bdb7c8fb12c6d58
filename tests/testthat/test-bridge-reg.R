# Fitting by Gibbs sampling through the R interface: the posterior it
# samples, scaling, chains, the methods of the fit, and bad input.

methods <- c("triangles", "normals")

test_that("both samplers sample the posterior that numerical integration gives", {
  # One predictor, sigma^2 and tau sampled, alpha held: integrating sigma^2
  # and nu = tau^(-alpha) out leaves a one-dimensional posterior of the
  # standardised coefficient b,
  #   p(b) ~ (r + |b|^a)^-(s + 1/a) * (rss(b)/2 + c)^-((N - 1)/2 + k),
  # with the prior sigma^2 ~ IG(k, c) and nu ~ Gamma(s, r) (the intercept,
  # integrated out, takes one degree of freedom); and given b,
  # E sigma^2 = (rss/2 + c) / ((N - 1)/2 + k - 1) and
  # E tau = Gamma(s) / Gamma(s + 1/a) * (r + |b|^a)^(1/a).
  set.seed(31)
  n <- 30
  x <- rnorm(n, 5, 2)
  y <- 1 + 0.15 * x + rnorm(n)
  xs <- (x - mean(x)) / sd(x)
  yc <- y - mean(y)
  a <- 0.5
  prior <- bridge_prior(sig2_shape = 2, sig2_scale = 3, nu_shape = 3, nu_rate = 1)
  b <- seq(-3, 3, length.out = 20001)
  rss <- vapply(b, function(bb) sum((yc - xs * bb)^2), 0)
  log_p <- -(3 + 1 / a) * log(1 + abs(b)^a) - ((n - 1) / 2 + 2) * log(rss / 2 + 3)
  w <- exp(log_p - max(log_p))
  w <- w / sum(w)
  exact <- c(b = sum(w * b),
             sig2 = sum(w * (rss / 2 + 3) / ((n - 1) / 2 + 1)),
             tau = sum(w * gamma(3) / gamma(3 + 1 / a) * (1 + abs(b)^a)^(1 / a)))
  for (method in methods) for (chain in c("improved", "original")) {
    fit <- bridge_reg(matrix(x), y, method = method, chain = chain, alpha = a, prior = prior,
                      nsamp = 4000, burn = 200, seed = 7)
    draws <- cbind(b = as.vector(fit$draws$beta) * sd(x),
                   sig2 = as.vector(fit$draws$sig2), tau = as.vector(fit$draws$tau))
    mcse <- apply(draws, 2, sd) / sqrt(coda::effectiveSize(draws))
    expect_true(all(abs(colMeans(draws) - exact) < 5 * mcse),
                info = paste(method, chain, paste(format(colMeans(draws) - exact), collapse = " ")))
  }
})

test_that("a strong beta prior on alpha moves the sampled alpha to it", {
  d <- small_data()
  for (method in methods) {
    fit <- bridge_reg(d$x, d$y, method = method, nsamp = 1000, burn = 100, seed = 3,
                      prior = bridge_prior(alpha_a = 60, alpha_b = 180))
    expect_lt(abs(mean(fit$draws$alpha) - 0.25), 0.05)
  }
})

test_that("rescaled and shifted predictors give the same original-scale draws", {
  d <- small_data()
  factors <- c(1000, 0.01, 7)
  x2 <- sweep(sweep(d$x, 2, factors, "*"), 2, c(-50, 3, 1e4), "+")
  for (method in methods) {
    fit1 <- unconverged_ok(bridge_reg(d$x, d$y, method = method, nsamp = 30, burn = 10, seed = 4))
    fit2 <- unconverged_ok(bridge_reg(x2, d$y, method = method, nsamp = 30, burn = 10, seed = 4))
    expect_equal(sweep(fit2$draws$beta, 3, factors, "*"), fit1$draws$beta,
                 tolerance = 1e-6, info = method)
    expect_equal(predict(fit2), predict(fit1), tolerance = 1e-6, info = method)
    expect_equal(fit2$draws$sig2, fit1$draws$sig2, tolerance = 1e-6, info = method)
  }
  # The intercept of every draw puts the fit through the means up to its
  # own N(0, sigma^2 / N) noise.
  fit <- bridge_reg(d$x, d$y, nsamp = 400, burn = 0, seed = 1)
  off <- fit$draws$intercept[, 1] + fit$draws$beta[, 1, ] %*% colMeans(d$x) - mean(d$y)
  expect_lt(abs(mean(off / sqrt(fit$draws$sig2[, 1] / 40))), 4 / sqrt(400))
})

test_that("chains are reproducible and identical serially, forked and on a socket cluster", {
  d <- small_data()
  for (method in methods) {
    serial <- unconverged_ok(bridge_reg(d$x, d$y, method = method, nsamp = 20, burn = 5,
                                        chains = 3, seed = 99))
    forked <- unconverged_ok(bridge_reg(d$x, d$y, method = method, nsamp = 20, burn = 5,
                                        chains = 3, cores = 2, seed = 99))
    expect_identical(forked$draws, serial$draws)
    expect_false(isTRUE(all.equal(serial$draws$beta[, 1, ], serial$draws$beta[, 2, ])))
    other <- unconverged_ok(bridge_reg(d$x, d$y, method = method, nsamp = 20, burn = 5,
                                       chains = 3, seed = 100))
    expect_false(isTRUE(all.equal(other$draws$beta, serial$draws$beta)))
  }
  cl <- parallel::makePSOCKcluster(2)
  on.exit(parallel::stopCluster(cl))
  socket <- unconverged_ok(bridge_reg(d$x, d$y, method = "normals", nsamp = 20, burn = 5,
                                      chains = 3, cl = cl, seed = 99))
  expect_identical(socket$draws, serial$draws)
  # A single chain is the first of several.
  one <- unconverged_ok(bridge_reg(d$x, d$y, method = "normals", nsamp = 20, burn = 5, seed = 99))
  expect_identical(one$draws$beta[, 1, ], serial$draws$beta[, 1, ])
})

test_that("fitting leaves the session's random stream as it was", {
  d <- small_data()
  set.seed(8)
  before <- .Random.seed
  unconverged_ok(bridge_reg(d$x, d$y, nsamp = 5, burn = 1, chains = 2, seed = 1))
  expect_identical(.Random.seed, before)
  fit <- unconverged_ok(bridge_reg(d$x, d$y, nsamp = 5, burn = 1))
  again <- unconverged_ok(bridge_reg(d$x, d$y, nsamp = 5, burn = 1, seed = fit$seed))
  expect_identical(again$draws, fit$draws)
})

test_that("a chain that the entry reports stopped early is an error", {
  # An error that ends the sampling early comes back from the entry as an
  # attribute of the draws made so far; the fit must not pass them off.
  d <- small_data(n = 12)
  X <- scale(d$x)
  settings <- list(family = "gaussian", mixture = "normals", chain = "original",
                   prior = c(2, 1, 2, 2, 1, 1), known = c(0, 0, 0), nsamp = 0L, burn = 2L,
                   ortho = FALSE, fast = FALSE, thin = 1L, keep_latent = TRUE, build = "lean")
  expect_error(capture.output(Tarnwick:::run_chain_entry(list(y = d$y, X = X), settings)),
               "the sampler stopped early: Index out of bounds.", fixed = TRUE)
  job <- list(show = FALSE, sampler = function(job) {
    Tarnwick:::fail("the sampler stopped early: %s", "Index out of bounds.")
  })
  stream <- Tarnwick:::chain_streams(1, 1)[[1]]
  expect_error(Tarnwick:::run_chain(stream, job),
               "the sampler stopped early: Index out of bounds.", fixed = TRUE)
})

test_that("truncated-normal draws placed at the midpoint in a chain reach the caller as a warning", {
  # The entry counts them (out_of_bounds); the chains carry the count.
  chain <- function(times) {
    job <- list(show = FALSE, sampler = function(job) list(runtime = 0, out_of_bounds = times))
    Tarnwick:::run_chain(Tarnwick:::chain_streams(1, 1)[[1]], job)
  }
  expect_warning(Tarnwick:::warn_out_of_bounds(list(chain(2L), chain(0L), chain(1L))),
                 "^3 truncated-normal draws could not be placed inside their interval and were replaced by the interval's midpoint \\(chains 1, 3\\)$")
  expect_warning(Tarnwick:::warn_out_of_bounds(list(chain(0L), chain(1L))),
                 "^1 truncated-normal draw could not .* its interval and was replaced .* \\(chain 2\\)$")
  expect_silent(Tarnwick:::warn_out_of_bounds(list(chain(0L))))
  # A chain run by the entry carries its count: none on a plain design.
  d <- small_data(n = 12)
  settings <- list(family = "gaussian", mixture = "triangles", chain = "original",
                   prior = c(2, 1, 2, 2, 1, 1), known = c(0, 0, 0), nsamp = 3L, burn = 2L,
                   ortho = FALSE, niter = 0L, thin = 1L, keep_latent = FALSE, build = "lean")
  capture.output(out <- Tarnwick:::run_chain_entry(list(y = d$y, X = scale(d$x)), settings))
  expect_identical(out$out_of_bounds, 0L)
  expect_identical(dim(out$beta), c(3L, 3L))
})

test_that("held values stay fixed and leave the parameter arrays", {
  d <- small_data()
  fit <- unconverged_ok(bridge_reg(d$x, d$y, nsamp = 10, burn = 2, sig2 = 4, tau = 2, alpha = 0.7,
                                   seed = 1))
  expect_true(all(fit$draws$sig2 == 4) && all(fit$draws$tau == 2) && all(fit$draws$alpha == 0.7))
  expect_identical(dimnames(as.array(fit))$variable, c("(Intercept)", "a", "b", "c"))
  expect_output(print(fit), "Held fixed: sig2 = 4, tau = 2, alpha = 0.7")
})

test_that("the methods of a fit give what their documentation says", {
  d <- small_data()
  fit <- unconverged_ok(bridge_reg(y ~ a + b + c, data = d$frame, method = "triangles",
                                   nsamp = 40, burn = 10, chains = 2, seed = 5, keep_latent = TRUE))
  vars <- c("(Intercept)", "a", "b", "c", "sig2", "tau", "alpha")
  arr <- as.array(fit)
  expect_identical(dim(arr), c(40L, 2L, 7L))
  expect_identical(dimnames(arr)$variable, vars)
  expect_identical(arr[, 2, "b"], fit$draws$beta[, 2, "b"])
  expect_identical(arr[, 1, "tau"], fit$draws$tau[, 1])

  mc <- as.mcmc.list(fit)
  expect_s3_class(mc, "mcmc.list")
  expect_identical(coda::nchain(mc), 2L)
  expect_identical(unname(as.matrix(mc[[2]])[, "alpha"]), unname(fit$draws$alpha[, 2]))

  s <- summary(fit)
  expect_identical(rownames(s$table), vars)
  expect_identical(names(s$table), c("mean", "sd", "2.5%", "50%", "97.5%",
                                     "ess_bulk", "ess_tail", "Rhat"))
  expect_equal(s$table["a", "mean"], mean(fit$draws$beta[, , "a"]))
  expect_equal(s$table["sig2", "97.5%"], unname(quantile(fit$draws$sig2, 0.975)))
  expect_equal(s$table["b", "ess_bulk"], Tarnwick:::ess_bulk(fit$draws$beta[, , "b"]))
  expect_output(print(s), "ess_bulk")

  expect_equal(coef(fit), s$table[1:4, "mean"], ignore_attr = TRUE)
  expect_named(coef(fit), vars[1:4])
  expect_equal(fitted(fit), drop(cbind(1, d$x) %*% coef(fit)), ignore_attr = TRUE)
  expect_equal(residuals(fit), d$y - fitted(fit))

  latent <- c("u", "omega", "shape")
  expect_true(all(latent %in% names(fit$draws)))
  expect_identical(dim(fit$draws$omega), c(40L, 2L, 3L))
  expect_true(all(fit$draws$shape %in% c(1, 2)))
  normal <- unconverged_ok(bridge_reg(d$x, d$y, method = "normals", nsamp = 10, burn = 2, seed = 5,
                                      keep_latent = TRUE))
  expect_true("lambda" %in% names(normal$draws) && !any(latent %in% names(normal$draws)))

  expect_output(print(fit), "mixture of triangles")
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  for (type in c("trace", "density", "intervals")) {
    expect_identical(plot(fit, type = type), fit)
  }
  expect_error(plot(fit, pars = "nope"), "'pars'")
})

test_that("split R-hat is near 1 for agreeing chains and flags drift and disagreement", {
  set.seed(41)
  good <- matrix(rnorm(4000), 1000, 4)
  expect_lt(abs(Tarnwick:::rhat_rank(good) - 1), 0.01)
  drifting <- good + c(rep(0, 500), rep(2, 500))
  expect_gt(Tarnwick:::rhat_rank(drifting), 1.3)
  apart <- sweep(good, 2, c(0, 0, 0, 3), "+")
  expect_gt(Tarnwick:::rhat_rank(apart), 1.3)
  expect_true(is.na(Tarnwick:::rhat_rank(matrix(1, 10, 2))))
})

test_that("predict works on new data, with credible and prediction intervals", {
  set.seed(6)
  frame <- data.frame(g = factor(sample(c("p", "q", "r"), 50, TRUE)), z = rnorm(50))
  frame$y <- c(p = 0, q = 3, r = -2)[frame$g] + frame$z + rnorm(50)
  fit <- unconverged_ok(bridge_reg(y ~ g + z, data = frame, nsamp = 400, burn = 50, chains = 1,
                                   seed = 2))
  new <- data.frame(g = factor(c("r", "p"), levels = c("p", "q", "r")), z = c(0, 1))
  eta <- fit$draws$intercept[, 1] + fit$draws$beta[, 1, "gr"]  # g = "r", z = 0
  p <- predict(fit, new, interval = "credible", level = 0.9)
  expect_equal(p[1, "fit"], mean(eta))
  expect_equal(unname(p[1, c("lwr", "upr")]), unname(quantile(eta, c(0.05, 0.95))))
  expect_equal(predict(fit, new), p[, "fit"])
  # The prediction interval holds 90 % of new observations drawn from the
  # posterior predictive distribution.
  q <- predict(fit, new, interval = "prediction", level = 0.9)
  set.seed(7)
  ynew <- eta + sqrt(fit$draws$sig2[, 1]) * matrix(rnorm(400 * 200), 400, 200)
  expect_lt(abs(mean(ynew < q[1, "lwr"]) - 0.05), 0.005)
  expect_lt(abs(mean(ynew > q[1, "upr"]) - 0.05), 0.005)
  expect_error(predict(fit, data.frame(g = "s", z = 1)), "new levels|factor")
})

test_that("missing values follow na.action in the formula interface", {
  d <- small_data()
  frame <- d$frame
  frame$a[3] <- NA
  fit <- unconverged_ok(bridge_reg(y ~ ., data = frame, nsamp = 5, burn = 1, seed = 1))
  expect_length(fitted(fit), 39)
  expect_error(bridge_reg(y ~ ., data = frame, na.action = na.fail, nsamp = 5),
               "missing values")
  expect_error(bridge_reg(d$x[, 1:2], replace(d$y, 2, NA)), "'y' contains missing values")
})

test_that("verbose shows the sampler's console and quiet runs print nothing", {
  d <- small_data()
  # five draws say only, by a warning, that they are too few
  expect_output(expect_warning(bridge_reg(d$x, d$y, nsamp = 5, burn = 1, seed = 1),
                               "may not have converged"), NA)
  # The default is the improved chain of the triangle mixture.
  banners <- list(list(args = list(), text = "Bridge Regression (mix. of triangles, joint alpha-tau draws):"),
                  list(args = list(method = "triangles", chain = "original"),
                       text = "Bridge Regression (mix. of triangles):"),
                  list(args = list(method = "normals"),
                       text = "Bridge Regression (mix. of normals, joint alpha-tau draws):"))
  for (b in banners) {
    out <- capture.output(unconverged_ok(do.call(bridge_reg, c(list(d$x, d$y, nsamp = 5,
                                                                    burn = 1, seed = 1,
                                                                    verbose = TRUE), b$args))))
    expect_true(any(startsWith(out, b$text)), label = b$text)
  }
  out <- capture.output(unconverged_ok(bridge_reg(d$x, d$y, method = "normals",
                                                  chain = "original", nsamp = 5, burn = 1,
                                                  chains = 2, cores = 2, seed = 1,
                                                  verbose = TRUE)))
  expect_identical(sum(grepl("^Chain [12]:$", out)), 2L)
  expect_identical(sum(grepl("Bridge Regression (mix. of normals):", out, fixed = TRUE)), 2L)
})

test_that("with more predictors than observations the normal mixture takes the fast draw and says so", {
  set.seed(3)
  x <- matrix(rnorm(8 * 20), 8, 20)
  y <- drop(x[, 1:2] %*% c(2, -1)) + rnorm(8, sd = 0.3)
  proper <- bridge_prior(sig2_shape = 1, sig2_scale = 1)
  out <- capture.output(fit <- unconverged_ok(bridge_reg(x, y, method = "normals", nsamp = 20,
                                                         burn = 5, prior = proper, seed = 1,
                                                         verbose = TRUE)))
  expect_true(fit$fast_draw)
  expect_true(any(grepl("P = 20 > N = 8: the coefficients are drawn by the fast Gaussian draw",
                        out, fixed = TRUE)))
  expect_true(any(out == "Using the fast Gaussian coefficient draw."))
  expect_true(any(capture.output(print(fit)) == "Coefficients by the fast Gaussian draw for P > N"))
  expect_true(all(is.finite(fit$draws$beta)))
  # P < N, and the triangle sampler: the default draws, nothing said.
  out <- capture.output(few <- unconverged_ok(bridge_reg(x[, 1:5], y, method = "normals",
                                                         nsamp = 5, burn = 1, seed = 1,
                                                         verbose = TRUE)))
  expect_false(few$fast_draw)
  expect_false(any(grepl("fast Gaussian", out)))
  expect_false(unconverged_ok(bridge_reg(x, y, method = "triangles", nsamp = 5, burn = 1,
                                         prior = proper, seed = 1))$fast_draw)
})

test_that("the orthogonal samplers run on orthogonal designs only", {
  x <- cbind(a = c(1, -1, 1, -1, 1, -1, 1, -1), b = c(1, 1, -1, -1, 1, 1, -1, -1))
  y <- c(3, 1, 2, 0, 3.5, 1, 2, -1)
  for (method in methods) {
    fit <- unconverged_ok(bridge_reg(x, y, method = method, ortho = TRUE, nsamp = 20, burn = 5,
                                     seed = 1))
    expect_true(all(is.finite(fit$draws$beta)))
  }
  expect_error(bridge_reg(small_data()$x, small_data()$y, ortho = TRUE), "orthogonal")
})

test_that("bad input stops with a message naming the argument", {
  d <- small_data()
  x <- d$x
  y <- d$y
  cases <- list(
    list(quote(bridge_reg(matrix("a", 3, 2), 1:3)), "'x' must be a numeric"),
    list(quote(bridge_reg(data.frame(f = factor(1:3), z = 1:3), 1:3)), "column 'f'"),
    list(quote(bridge_reg(x, factor(y))), "'y' must be a numeric"),
    list(quote(bridge_reg(replace(x, 5, NA), y)), "'x' contains missing"),
    list(quote(bridge_reg(x, replace(y, 1, Inf))), "'y' contains infinite"),
    list(quote(bridge_reg(replace(x, 2, -Inf), y)), "'x' contains infinite"),
    list(quote(bridge_reg(x, y[-1])), "'x' has 40 rows but 'y' has 39"),
    list(quote(bridge_reg(x[1, , drop = FALSE], y[1])), "at least 2 observations"),
    list(quote(bridge_reg(cbind(x, k = 2), y)), "column 'k' is constant"),
    list(quote(bridge_reg(x, y, nsamp = 0)), "'nsamp' must be at least 2"),
    list(quote(bridge_reg(x, y, nsamp = 10.5)), "'nsamp' must be a whole number"),
    list(quote(bridge_reg(x, y, nsamp = "10")), "'nsamp' must be a single number"),
    list(quote(bridge_reg(x, y, burn = -1)), "'burn' must be at least 0"),
    list(quote(bridge_reg(x, y, chains = 2.5)), "'chains' must be a whole number"),
    list(quote(bridge_reg(x, y, niter = -1)), "'niter'"),
    list(quote(bridge_reg(x, y, alpha = 0)), "fixed 'alpha' must be in \\(0, 1\\]"),
    list(quote(bridge_reg(x, y, alpha = 1.01)), "fixed 'alpha'"),
    list(quote(bridge_reg(x, y, tau = -1)), "fixed 'tau' must be positive"),
    list(quote(bridge_reg(x, y, sig2 = 0)), "fixed 'sig2' must be positive"),
    list(quote(bridge_reg(x, y, sig2 = NA_real_)), "'sig2' must be NULL"),
    list(quote(bridge_reg(x, y, prior = bridge_prior(sig2_shape = -1))), "'sig2_shape'"),
    list(quote(bridge_reg(x, y, prior = bridge_prior(alpha_b = 0))), "'alpha_b' must be positive"),
    list(quote(bridge_reg(x, y, prior = list(nu_shape = 1))), "'prior' must be made by"),
    list(quote(bridge_reg(x, y, nsamp = 2^31 - 1)), "more than 2\\^31 - 1"),
    list(quote(bridge_reg(x, y, nsamp = 2^31)), "'nsamp' = .* larger than 2\\^31 - 1"),
    list(quote(bridge_reg(x, y, method = "gibbs")),
         "'method' must be one of \"triangles\", \"normals\", not \"gibbs\""),
    list(quote(bridge_reg(x, y, cl = "localhost")), "'cl' must be NULL or a cluster"),
    list(quote(bridge_reg(x, y, seed = 1.5)), "'seed'"),
    list(quote(bridge_reg(x, y, verbose = NA)), "'verbose' must be TRUE or FALSE"),
    list(quote(bridge_reg(x, y, nsmap = 10)), "unknown argument: nsmap"),
    list(quote(bridge_reg(y ~ a, data = d$frame, intercept = FALSE)), "'intercept'"),
    list(quote(bridge_reg(~ a, data = d$frame)), "response"),
    list(quote(bridge_mode(x, y, tau = 0)), "'tau' must be positive"),
    list(quote(bridge_mode(x, y, tau = 1, alpha = 2.5)), "'alpha' must be in \\(0, 2\\]"),
    list(quote(bridge_mode(x, y, tau = 1, max_iter = -2)), "'max_iter'"),
    list(quote(bridge_path(x, y, tau = c(1, -1))), "'tau' must be NULL or a vector"))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], info = deparse(case[[1]]))
  }
})

test_that("latent draws are kept when asked, and thinning keeps every k-th draw", {
  d <- small_data()
  wins <- as.double(d$y > median(d$y))
  cases <- list(
    list(method = "triangles", chain = "original", y = d$y, family = "gaussian"),
    list(method = "normals", chain = "original", y = d$y, family = "gaussian"),
    list(method = "triangles", chain = "improved", y = d$y, family = "gaussian"),
    list(method = "normals", chain = "improved", y = d$y, family = "gaussian"),
    list(method = "normals", chain = "improved", y = wins, family = "binomial"))
  for (case in cases) {
    label <- paste(case$method, case$chain, case$family)
    fit <- function(...) {
      bridge_reg(d$x, case$y, method = case$method, chain = case$chain, family = case$family,
                 burn = 3, seed = 2, ...)
    }
    latent <- Tarnwick:::latent_names[[case$method]]
    plain <- unconverged_ok(fit(nsamp = 4))
    expect_false(any(latent %in% names(plain$draws)), label = label)
    full <- unconverged_ok(fit(nsamp = 9, keep_latent = TRUE, chains = 2))
    thinned <- unconverged_ok(fit(nsamp = 3, thin = 4, keep_latent = TRUE, chains = 2))
    kept <- c(1, 5, 9)
    expect_true(all(latent %in% names(full$draws)), label = label)
    # (The intercept of the linear model has noise of its own for every
    # stored draw; the logistic intercept is a state of the chain.)
    exact <- setdiff(names(full$draws), if (case$family == "gaussian") "intercept")
    for (name in exact) {
      got <- thinned$draws[[name]]
      want <- if (length(dim(got)) == 3L) full$draws[[name]][kept, , , drop = FALSE]
              else full$draws[[name]][kept, , drop = FALSE]
      expect_identical(got, want, label = paste(label, name))
    }
    expect_identical(thinned$thin, 4L, label = label)
    expect_output(print(thinned), "3 draws, every 4th iteration, after 3 burn-in iterations")
  }
  expect_error(bridge_reg(d$x, d$y, thin = 0), "'thin' must be at least 1")
  expect_error(bridge_reg(d$x, d$y, keep_latent = NA), "'keep_latent' must be TRUE or FALSE")
  expect_error(bridge_reg(d$x, wins, family = "binomial", thin = 1.5),
               "'thin' must be")
})
