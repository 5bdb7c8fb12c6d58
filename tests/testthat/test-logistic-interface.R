# bridge_reg(family = binomial()): glm's response forms, the scale of the
# coefficients, the methods of the fit and the refusals.

pima_x <- as.matrix(MASS::Pima.tr[, 1:7])
pima_type <- MASS::Pima.tr$type
# The fits here are short on purpose; their convergence warning is not the
# subject.
bridge_reg <- function(...) unconverged_ok(Tarnwick::bridge_reg(...))

test_that("every response form of glm gives the same chain", {
  fit <- function(y, ...) bridge_reg(pima_x, y, family = binomial(), nsamp = 30, burn = 5,
                                     seed = 7, ...)$draws
  reference <- fit(pima_type)
  forms <- list(zero_one = as.numeric(pima_type == "Yes"), logical = pima_type == "Yes",
                counts = cbind(pima_type == "Yes", pima_type == "No") + 0,
                name = pima_type, family_function = pima_type)
  for (form in names(forms)) {
    family <- switch(form, name = "binomial", family_function = binomial, binomial())
    got <- bridge_reg(pima_x, forms[[form]], family = family, nsamp = 30, burn = 5,
                      seed = 7)$draws
    expect_identical(got, reference, label = form)
  }
  # The formula interface, a factor response and cbind(successes, failures).
  frame <- data.frame(pima_x, type = pima_type, yes = as.numeric(pima_type == "Yes"))
  by_factor <- bridge_reg(type ~ . - yes, data = frame, family = binomial(), nsamp = 30,
                          burn = 5, seed = 7)
  by_counts <- bridge_reg(cbind(yes, 1 - yes) ~ . - type, data = frame, family = binomial(),
                          nsamp = 30, burn = 5, seed = 7)
  expect_identical(by_factor$draws, reference)
  expect_identical(by_counts$draws, reference)
  expect_s3_class(by_factor, "bridge_logit")
})

test_that("coefficients come back on the scale of the predictors", {
  # Standardising is an exact reparameterisation: the chain on the raw
  # predictors is the chain on the standardised ones, mapped back.
  z <- scale(pima_x)
  raw <- bridge_reg(pima_x, pima_type, family = binomial(), nsamp = 50, burn = 5, chains = 1,
                    seed = 3)
  std <- bridge_reg(unname(z), pima_type, family = binomial(), nsamp = 50, burn = 5, chains = 1,
                    seed = 3)
  centre <- attr(z, "scaled:center")
  spread <- attr(z, "scaled:scale")
  beta_std <- matrix(std$draws$beta, 50)
  expect_equal(matrix(raw$draws$beta, 50), sweep(beta_std, 2, spread, "/"), tolerance = 1e-8)
  expect_equal(as.vector(raw$draws$intercept),
               as.vector(std$draws$intercept) - drop(sweep(beta_std, 2, spread, "/") %*% centre),
               tolerance = 1e-8)
})

test_that("the fit's methods speak of probabilities and hold no sigma^2", {
  fit <- bridge_reg(type ~ ., data = MASS::Pima.tr, family = binomial(), nsamp = 200,
                    burn = 20, chains = 2, seed = 5)
  expect_null(fit$draws$sig2)
  expect_identical(dimnames(as.array(fit))$variable,
                   c("(Intercept)", colnames(pima_x), "tau", "alpha"))
  text <- capture.output(print(fit))
  expect_match(text[1], "^Bayesian bridge logistic regression")
  expect_false(any(grepl("sig2", text)))
  new <- MASS::Pima.te[1:5, ]
  link <- predict(fit, new, interval = "credible", level = 0.9)
  response <- predict(fit, new, type = "response", interval = "credible", level = 0.9)
  # Interval limits map through the logistic function; the mean does not.
  expect_equal(response[, c("lwr", "upr")], plogis(link[, c("lwr", "upr")]))
  expect_true(all(response[, "fit"] > response[, "lwr"] & response[, "fit"] < response[, "upr"]))
  expect_true(all(abs(response[, "fit"] - plogis(link[, "fit"])) > 0))
  expect_equal(fitted(fit), predict(fit, MASS::Pima.tr, type = "response"))
  expect_equal(residuals(fit), as.numeric(pima_type == "Yes") - fitted(fit))
  expect_error(predict(fit, new, interval = "prediction"), "'interval' must be one of")
})

test_that("what the binomial family cannot fit is refused before any draw", {
  y <- as.numeric(pima_type == "Yes")
  cases <- list(
    list(args = list(family = Gamma()), error = "family Gamma\\(link = \"inverse\"\\) is not supported"),
    list(args = list(family = binomial("probit")), error = "binomial\\(link = \"probit\"\\) is not supported"),
    list(args = list(family = "nonsense"), error = "'family' must be a family"),
    list(args = list(family = 3), error = "'family' must be a family"),
    list(args = list(family = binomial(), y = y / 2), error = "proportions need their trials"),
    list(args = list(family = binomial(), y = cbind(y, -1)), error = "whole numbers >= 0"),
    list(args = list(family = binomial(), y = cbind(y + 0.5, 1)), error = "whole numbers >= 0"),
    list(args = list(family = binomial(), y = list(1, 2)), error = "for family = binomial must be"),
    list(args = list(family = binomial(), y = rep(1, 200)), error = "every trial is a success"),
    list(args = list(family = binomial(), y = rep(0, 200)), error = "every trial is a failure"),
    list(args = list(family = binomial(), method = "triangles"), error = "mixture of normals only"),
    list(args = list(family = binomial(), sig2 = 1), error = "no error variance"),
    list(args = list(family = binomial(), ortho = TRUE), error = "orthogonal"),
    list(args = list(family = binomial(), offset = rep(0, 200)), error = "'offset' is not supported"),
    list(args = list(family = binomial(), y = replace(y, 3, NA)), error = "'y' contains missing values"),
    list(args = list(family = binomial(), alpha = 2), error = "'alpha'"))
  for (case in cases) {
    args <- modifyList(list(x = pima_x, y = y, nsamp = 10, burn = 1), case$args)
    expect_error(do.call(bridge_reg, args), case$error, label = deparse(case$args)[1])
  }
  # Every trial a success is a proper posterior without the intercept,
  # though every predictor (all positive) separates it.
  expect_warning(fit <- bridge_reg(pima_x, rep(1, 200), family = binomial(), intercept = FALSE,
                                   nsamp = 10, burn = 1, seed = 1),
                 "the response is completely separated by")
  expect_true(all(is.finite(fit$draws$beta)))
})

test_that("predictive draws and the log-likelihood are binomial", {
  set.seed(540)
  d <- data.frame(x1 = rnorm(40), x2 = rnorm(40))
  d$trials <- rep(c(1, 4), 20)
  d$s <- rbinom(40, d$trials, plogis(0.3 + d$x1))
  fit <- bridge_reg(cbind(s, trials - s) ~ x1 + x2, data = d, family = binomial(),
                    nsamp = 300, burn = 50, seed = 9)
  p <- posterior_epred(fit)
  expect_equal(p, posterior_linpred(fit, transform = TRUE))
  expect_equal(p, plogis(posterior_linpred(fit)))
  yrep <- posterior_predict(fit, seed = 1)
  expect_true(all(yrep >= 0 & yrep <= rep(d$trials, each = nrow(yrep)) & yrep == round(yrep)))
  # The replicated counts average to trials times the probabilities.
  expected <- colMeans(p) * d$trials
  se <- sqrt(colMeans(p * (1 - p)) * d$trials / nrow(yrep) + apply(p * d$trials, 2, var) / nrow(yrep))
  expect_lt(max(abs(colMeans(yrep) - expected) / se), 5)
  ll <- log_lik(fit)
  expect_equal(ll, log(choose(rep(d$trials, each = nrow(p)), rep(d$s, each = nrow(p)))) +
                 rep(d$s, each = nrow(p)) * log(p) +
                 rep(d$trials - d$s, each = nrow(p)) * log1p(-p), tolerance = 1e-10,
               ignore_attr = TRUE)
  # New data with the response in the formula's form: the same rows, the same values.
  expect_equal(log_lik(fit, newdata = d[1:5, ]), ll[, 1:5], ignore_attr = TRUE)
  # At new data without trials, one trial each.
  expect_true(all(posterior_predict(fit, newdata = d[1:5, ], seed = 2) %in% c(0, 1)))
  if (requireNamespace("loo", quietly = TRUE)) {
    expect_true(is.finite(suppressWarnings(loo::loo(fit))$estimates["elpd_loo", "Estimate"]))
  }
})
