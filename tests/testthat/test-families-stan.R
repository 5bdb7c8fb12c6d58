# The robust and count families against NUTS in Stan on the same
# posterior (tests/testthat/stan/families.stan): two predictors, an
# intercept, tau sampled and alpha held, with df and size sampled. The
# posterior means of the Gibbs draws and of Stan's agree within 5 of their
# combined Monte Carlo standard errors.

test_that("each family's posterior means agree with Stan's", {
  skip_if_not_installed("rstan")
  # Compiling the program takes a minute or more: once, in the testthat
  # run, not again under R CMD check.
  skip_if(nzchar(Sys.getenv("_R_CHECK_PACKAGE_NAME_")), "compiled in the testthat run")
  set.seed(310)
  N <- 60
  x <- matrix(rnorm(2 * N), N, 2, dimnames = list(NULL, c("a", "b")))
  offset <- log(runif(N, 1, 3))
  eta <- drop(x %*% c(0.6, -0.4))
  cases <- list(
    list(code = 1L, family = student_t(), y = 1 + eta + rt(N, 3), extra = "df",
         extra_prior = c(2, 0.1)),
    list(code = 2L, family = laplace(), y = 1 + eta + rexp(N) - rexp(N)),
    list(code = 3L, family = negative_binomial(size_prior = c(2, 0.5)), offset = offset,
         y = rnbinom(N, size = 3, mu = exp(0.3 + eta + offset)), extra = "size",
         extra_prior = c(2, 0.5)),
    list(code = 4L, family = poisson(), offset = offset,
         y = rpois(N, exp(0.3 + eta + offset))))
  prior <- bridge_prior(sig2_shape = 2, sig2_scale = 2)
  datas <- list()
  gibbs <- list()
  for (case in cases) {
    fit <- bridge_reg(x, case$y, family = case$family, offset = case$offset,
                      standardize = FALSE, alpha = 0.7, prior = prior, nsamp = 4000,
                      burn = 500, chains = 2, seed = 32, verbose = FALSE)
    gibbs[[length(gibbs) + 1L]] <-
      cbind(b0 = c(fit$draws$intercept), a = c(fit$draws$beta[, , 1]),
            b = c(fit$draws$beta[, , 2]), tau = c(fit$draws$tau), sig2 = c(fit$draws$sig2),
            extra = c(fit$draws[[if (is.null(case$extra)) "none" else case$extra]]))
    extra_prior <- if (is.null(case$extra_prior)) c(1, 1) else case$extra_prior
    datas[[length(datas) + 1L]] <-
      list(family = case$code, N = N, P = 2L, X = x, y = as.double(case$y),
           counts = if (case$code >= 3L) as.integer(case$y) else integer(0),
           offset = if (is.null(case$offset)) rep(0, N) else case$offset,
           intercept = 1L, alpha_held = 0.7, alpha_a = 1, alpha_b = 1,
           nu_shape = prior$nu_shape, nu_rate = prior$nu_rate,
           sig2_shape = prior$sig2_shape, sig2_scale = prior$sig2_scale,
           extra_held = 0, extra_shape = extra_prior[1], extra_rate = extra_prior[2])
  }
  # Stan in a process of its own (stan/nuts_means.R says why).
  boost <- system.file("include", package = "BH")
  # Debian's BH keeps the Boost headers in /usr/include, not in the package.
  if (!nzchar(boost)) boost <- "/usr/include"
  input <- tempfile(fileext = ".rds")
  output <- tempfile(fileext = ".rds")
  on.exit(unlink(c(input, output)))
  saveRDS(datas, input)
  status <- system2(file.path(R.home("bin"), "Rscript"),
                    c(shQuote(test_path("stan", "nuts_means.R")),
                      shQuote(test_path("stan", "families.stan")), shQuote(boost),
                      shQuote(input), shQuote(output)))
  expect_identical(status, 0L)
  nuts <- readRDS(output)
  stan_names <- c(b0 = "b0[1]", a = "beta[1]", b = "beta[2]", tau = "tau", sig2 = "sig2[1]",
                  extra = "extra[1]")
  for (k in seq_along(cases)) {
    for (name in names(stan_names)) {
      stan_name <- stan_names[[name]]
      if (!stan_name %in% names(nuts[[k]]$mean)) next
      label <- paste(cases[[k]]$family$family, name)
      se <- sqrt(mcse(gibbs[[k]][, name])^2 + nuts[[k]]$se[[stan_name]]^2)
      expect_lt(abs(mean(gibbs[[k]][, name]) - nuts[[k]]$mean[[stan_name]]), 5 * se,
                label = label)
    }
  }
})
