# Arithmetic that leaves the range of doubles: tau = nu^(-1/alpha) for a
# small alpha or an extreme prior of nu, the tilt (beta_j / tau)^2 of the
# normal mixture, a coefficient draw from a precision that is not positive
# definite. A fit ends in an error that names the cause, or in finite
# draws; it is never a fit of NaN.

test_that("fits whose scale or tilt leaves the doubles end in an error naming the cause", {
  set.seed(1)
  x <- matrix(rnorm(180), 60, 3)
  y <- drop(x %*% c(1, -1, 0.5)) + rnorm(60)
  yb <- rbinom(60, 1, plogis(x[, 1]))
  tau_range <- "the scale tau = nu^(-1/alpha) is outside the range of doubles"
  tilt <- "the tilt (beta_j / tau)^2 of the normal mixture is outside the range of doubles"
  cases <- list(
    list("normals, alpha 0.01", tilt,
         list(x, y, method = "normals", alpha = 0.01)),
    list("logistic, alpha 0.01", tilt,
         list(x, yb, family = "binomial", alpha = 0.01)),
    list("logistic, duplicated column, tau 1e8",
         "the coefficient draw is not finite (coefficient 1): the posterior precision",
         list(cbind(x, x[, 1]), yb, family = "binomial", tau = 1e8)),
    list("triangles, alpha 1e-300", tau_range,
         list(x, y, method = "triangles", alpha = 1e-300)),
    list("normals, alpha 1e-300", tau_range,
         list(x, y, method = "normals", alpha = 1e-300)))
  for (method in c("triangles", "normals")) {
    for (chain in c("original", "improved")) {
      for (hyper in c("nu_rate", "nu_shape")) {
        prior <- do.call(bridge_prior, setNames(list(1e300), hyper))
        cases[[length(cases) + 1L]] <- list(
          sprintf("%s, %s chain, %s 1e300", method, chain, hyper), tau_range,
          list(x, y, method = method, chain = chain, prior = prior))
      }
    }
  }
  for (case in cases) {
    args <- c(case[[3]], list(nsamp = 200, burn = 50, seed = 1))
    got <- tryCatch(unconverged_ok(do.call(bridge_reg, args)), error = conditionMessage)
    expect(is.character(got) && grepl(case[[2]], got, fixed = TRUE),
           sprintf("%s: %s", case[[1]],
                   if (is.character(got)) got else "returned a fit instead of the error"))
  }
  # Where the arithmetic holds the draws are finite.
  for (method in c("triangles", "normals")) {
    fit <- unconverged_ok(bridge_reg(x, y, method = method, alpha = 0.02, tau = 1,
                                     nsamp = 200, burn = 50, seed = 1))
    expect_true(all(is.finite(fit$draws$beta)), label = method)
  }
})

test_that("the original entries report a scale or tilt beyond the doubles and abort", {
  set.seed(1)
  x <- matrix(rnorm(180), 60, 3)
  y <- drop(x %*% c(1, -1, 0.5)) + rnorm(60)
  stable <- stable_chain(x, y, nsamp = 20, burn = 5, alpha_true = 0.01)
  expect_match(paste(stable$console, collapse = "\n"),
               "Error: the tilt \\(beta_j / tau\\)\\^2 .*\nAborting Gibbs sampler\\.")
  console <- console_of(triangles(x, y, nsamp = 20, burn = 5, nu_rate = 1e300, quiet = FALSE))
  expect_match(console, "Error: the scale tau = nu\\^\\(-1/alpha\\) is outside the range of doubles .*\nAborting Gibbs sampler\\.")
})

test_that("a chain whose draws are not finite is refused, naming the first draw", {
  job <- list(show = FALSE, sampler = function(job) {
    list(beta = cbind(c(1, 2, 3), c(1, NaN, 3)), sig2 = c(1, 1, 1), runtime = 0)
  })
  expect_error(Tarnwick:::run_chain(Tarnwick:::chain_streams(1, 1)[[1]], job),
               "draw 2 of beta[2] is NaN: the chain left the range of doubles", fixed = TRUE)
})
