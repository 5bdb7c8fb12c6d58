# The robust and count families from the R interface: their arguments and
# responses checked before any compiled code runs, and the methods of a
# fit (print, coef, predict, fitted, residuals, log_lik, posterior_predict,
# loo) on its draws.

family_data <- function() {
  set.seed(320)
  N <- 40
  x <- matrix(rnorm(2 * N), N, 2, dimnames = list(NULL, c("a", "b")))
  list(x = x, y = 1 + x[, 1] + rt(N, 4), counts = rpois(N, exp(0.5 + 0.5 * x[, 1])),
       offset = log(runif(N, 1, 2)))
}

test_that("bad arguments and responses of the families are errors that name them", {
  d <- family_data()
  fit <- function(...) bridge_reg(d$x, ..., nsamp = 20, burn = 5, verbose = FALSE)
  cases <- list(
    list(quote(student_t(0)), "'df' must be > 0"),
    list(quote(student_t(-1)), "'df' must be > 0"),
    list(quote(student_t(Inf)), "'df' must be > 0 and finite"),
    list(quote(student_t("4")), "'df' must be NULL"),
    list(quote(student_t(df_prior = c(2, 0))), "'df_prior' must be c\\(shape, rate\\)"),
    list(quote(negative_binomial(0)), "'size' must be NULL"),
    list(quote(negative_binomial(size_prior = 1)), "'size_prior' must be c\\(shape, rate\\)"),
    list(quote(fit(d$counts - 1, family = poisson())), "counts, whole numbers >= 0"),
    list(quote(fit(d$counts + 0.5, family = negative_binomial(2))), "counts, whole numbers >= 0"),
    list(quote(fit(d$counts * 0, family = poisson())), "every count is 0"),
    list(quote(fit(factor(d$counts), family = poisson())), "must be a vector of counts"),
    list(quote(fit(d$counts, family = poisson(), sig2 = 1)), "no error scale"),
    list(quote(fit(d$counts, family = poisson(link = "identity"))), "is not supported"),
    list(quote(fit(d$y, family = laplace(), method = "triangles")), "mixture of normals only"),
    list(quote(fit(d$y, family = student_t(), ortho = TRUE)), "orthogonal"),
    list(quote(fit(d$y, family = student_t(), offset = 1:3)), "'offset' must be NULL"))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], label = deparse(case[[1]]))
  }
})

test_that("a count fit with an offset, and every method on the draws of each family", {
  d <- family_data()
  fits <- unconverged_ok(list(
    student_t = bridge_reg(d$x, d$y, family = student_t(), nsamp = 300, burn = 100,
                           chains = 2, seed = 3),
    laplace = bridge_reg(d$x, d$y, family = laplace(), nsamp = 300, burn = 100, seed = 3),
    negative_binomial = bridge_reg(d$x, d$counts, family = negative_binomial(),
                                   offset = d$offset, nsamp = 300, burn = 100, seed = 3),
    poisson = bridge_reg(d$x, d$counts, family = poisson(), offset = d$offset, nsamp = 300,
                         burn = 100, seed = 3)))
  for (name in names(fits)) {
    fit <- fits[[name]]
    expect_s3_class(fit, "bridge_glm")
    expect_identical(family(fit)$family, name)
    expect_match(paste(capture.output(print(fit)), collapse = "\n"),
                 switch(name, student_t = "Student-t errors, df ~ gamma\\(2, 0.1\\)",
                        laplace = "Laplace errors", negative_binomial = "size ~ gamma",
                        poisson = "Poisson counts"), label = name)
    eta <- posterior_linpred(fit)
    mean_response <- colMeans(if (name %in% c("poisson", "negative_binomial")) exp(eta) else eta)
    expect_equal(fitted(fit), mean_response, label = name)
    expect_equal(residuals(fit), d[[if (name %in% c("student_t", "laplace")) "y" else "counts"]] -
                   mean_response, label = name)
    p <- predict(fit, d$x[1:3, ], type = "response", interval = "credible",
                 offset = if (name %in% c("poisson", "negative_binomial")) d$offset[1:3])
    expect_equal(unname(p[, "fit"]), unname(mean_response[1:3]), label = name)
    expect_true(all(p[, "lwr"] < p[, "fit"] & p[, "fit"] < p[, "upr"]), label = name)
    ll <- log_lik(fit)
    expect_identical(dim(ll), c(fit$nsamp * fit$chains, nrow(d$x)))
    expect_true(all(is.finite(ll)), label = name)
    yrep <- posterior_predict(fit, draws = 50, seed = 1)
    expect_identical(dim(yrep), c(50L, nrow(d$x)))
    if (name %in% c("poisson", "negative_binomial")) {
      expect_true(all(yrep >= 0 & yrep == round(yrep)), label = name)
    }
    l <- suppressWarnings(loo::loo(fit))
    expect_true(is.finite(l$estimates["elpd_loo", "Estimate"]), label = name)
  }
  # The log density of each observation, recomputed from the draws.
  fit <- fits$negative_binomial
  eta <- posterior_linpred(fit)
  expect_equal(log_lik(fit), dnbinom(matrix(d$counts, nrow(eta), ncol(eta), byrow = TRUE),
                                     size = c(fit$draws$size), mu = exp(eta), log = TRUE),
               ignore_attr = TRUE)
  fit <- fits$student_t
  eta <- posterior_linpred(fit)
  s <- sqrt(c(fit$draws$sig2))
  expect_equal(log_lik(fit), dt((matrix(d$y, nrow(eta), ncol(eta), byrow = TRUE) - eta) / s,
                                c(fit$draws$df), log = TRUE) - log(s), ignore_attr = TRUE)
  # The Metropolis-Hastings step of the Poisson chain moves most of the time.
  expect_gt(mean(diff(fits$poisson$draws$beta[, 1, 1]) != 0), 0.3)
})

test_that("the formula interface fits the families, offset() terms included", {
  d <- family_data()
  df <- data.frame(d$x, counts = d$counts, exposure = exp(d$offset))
  fit <- unconverged_ok(bridge_reg(counts ~ a + b + offset(log(exposure)), data = df,
                                   family = negative_binomial(3), nsamp = 200, burn = 50,
                                   seed = 4))
  expect_identical(names(coef(fit)), c("(Intercept)", "a", "b"))
  m <- unconverged_ok(bridge_reg(d$x, d$counts, family = negative_binomial(3),
                                 offset = d$offset, nsamp = 200, burn = 50, seed = 4))
  expect_equal(coef(fit), coef(m))
  new <- df[1:2, ]
  expect_equal(unname(predict(fit, new, type = "response")),
               unname(predict(m, d$x[1:2, ], type = "response", offset = d$offset[1:2])))
})

test_that("each family fits more predictors than observations", {
  set.seed(330)
  N <- 15
  P <- 30
  x <- matrix(rnorm(N * P), N, P, dimnames = list(NULL, paste0("x", seq_len(P))))
  y <- x[, 1] + rt(N, 4)
  counts <- rpois(N, exp(0.5 + 0.5 * x[, 1]))
  for (family in list(student_t(), laplace(), negative_binomial(), poisson())) {
    response <- if (family$family %in% c("student_t", "laplace")) y else counts
    fit <- unconverged_ok(bridge_reg(x, response, family = family, nsamp = 100, burn = 50,
                                     seed = 5))
    expect_true(fit$fast_draw, label = family$family)
    expect_true(all(is.finite(as.array(fit))), label = family$family)
  }
})
