# The one fit pipeline of bridge_reg(): what each family may and may not be
# asked for, the design a formula gives, and the fit's own rows under
# na.exclude.

fit_quietly <- function(...) unconverged_ok(bridge_reg(...))

test_that("each family refuses what it cannot sample, by name, before any draw", {
  d <- small_data()
  wins <- as.double(d$y > median(d$y))
  frame <- transform(d$frame, grade = factor(ifelse(y > median(y), "high", "low")),
                     up = y > median(y))
  cases <- data.frame(
    call = c("bridge_reg(d$x, wins, family = binomial(), chain = 'original')",
             "bridge_reg(d$x, wins, family = binomial(), chain = 'orig')",
             "bridge_reg(d$x, wins, family = binomial(), chain = 'other')",
             "bridge_reg(grade ~ a + b, data = frame)",
             "bridge_reg(up ~ a + b, data = frame)",
             "bridge_reg(cbind(y, y) ~ a + b, data = frame)",
             "bridge_reg(d$x, factor(wins))"),
    error = c("family = binomial is sampled by the improved chain only (chain = \"improved\")",
              "family = binomial is sampled by the improved chain only",
              "'chain' must be one of \"improved\", \"original\"",
              "the response of 'formula' must be a numeric vector for the linear model; for a binary or binomial response (a factor, logicals or cbind(successes, failures)) use family = binomial()",
              "use family = binomial()",
              "use family = binomial()",
              "'y' must be a numeric vector for the linear model; for a binary or binomial response"),
    stringsAsFactors = FALSE)
  for (i in seq_len(nrow(cases))) {
    expect_error(eval(parse(text = cases$call[i])), cases$error[i], fixed = TRUE,
                 label = cases$call[i])
  }
  # The factor that the linear model refuses is what the binomial one takes.
  by_factor <- fit_quietly(grade ~ a + b, data = frame, family = binomial(), nsamp = 5,
                           burn = 1, seed = 1)
  expect_s3_class(by_factor, "bridge_logit")
})

test_that("every fit records its family and its chain", {
  d <- small_data()
  wins <- as.double(d$y > median(d$y))
  cases <- list(list(family = "gaussian", chain = "original", y = d$y),
                list(family = "gaussian", chain = "improved", y = d$y),
                list(family = "binomial", chain = "improved", y = wins))
  for (case in cases) {
    fit <- fit_quietly(d$x, case$y, family = case$family, chain = case$chain, method = "normals",
                       nsamp = 5, burn = 1, seed = 1)
    expect_identical(fit$family, case$family)
    expect_identical(fit$chain, case$chain)
  }
  # The binomial chain by default is the one it has.
  expect_identical(fit_quietly(d$x, wins, family = binomial(), nsamp = 5, burn = 1)$chain,
                   "improved")
})

test_that("a formula's design is the model matrix without the intercept's column, whatever the predictors are named", {
  set.seed(11)
  frame <- data.frame(a = rnorm(30), b = rnorm(30), g = factor(rep(c("u", "v", "w"), 10)))
  frame$`(Intercept)` <- rnorm(30)
  frame$y <- frame$a - frame$b + rnorm(30)
  formulas <- list(y ~ a + b, y ~ a * b + I(a^2), y ~ a + g, y ~ a + b - 1, y ~ g - 1,
                   y ~ a + `(Intercept)`)
  for (f in formulas) {
    fit <- fit_quietly(f, data = frame, nsamp = 5, burn = 1, seed = 3)
    mm <- model.matrix(f, frame)
    want <- mm[, attr(mm, "assign") != 0, drop = FALSE]
    attr(want, "assign") <- attr(want, "contrasts") <- NULL
    expect_identical(fit$x, want, label = deparse(f))
    # the same draws as the matrix interface given that design
    direct <- fit_quietly(want, frame$y, intercept = attr(terms(f), "intercept") == 1,
                          nsamp = 5, burn = 1, seed = 3)
    expect_identical(fit$draws, direct$draws, label = deparse(f))
    expect_equal(predict(fit, frame[1:4, ]), predict(direct, want[1:4, , drop = FALSE]),
                 label = deparse(f))
  }
  # A column of a matrix named like the intercept gets a suffix beside it,
  # in coef() as in as.array(), and keeps its name without an intercept.
  x <- cbind(a = frame$a, "(Intercept)" = frame$`(Intercept)`)
  for (intercept in c(TRUE, FALSE)) {
    named <- fit_quietly(x, frame$y, intercept = intercept, nsamp = 5, burn = 1, seed = 3)
    want <- if (intercept) c("(Intercept)", "a", "(Intercept).1") else c("a", "(Intercept)")
    expect_identical(names(coef(named)), want)
    expect_identical(dimnames(as.array(named))$variable[seq_along(want)], want)
  }
})

test_that("fitted values and residuals of a logistic fit are padded for rows that na.exclude left out, as glm's are", {
  pima <- MASS::Pima.tr
  pima$bmi[c(4, 50)] <- NA
  for (action in c("na.exclude", "na.omit")) {
    fit <- fit_quietly(type ~ npreg + glu + bmi, data = pima, family = binomial(),
                       na.action = action, nsamp = 50, burn = 10, seed = 2)
    reference <- glm(type ~ npreg + glu + bmi, data = pima, family = binomial(),
                     na.action = action)
    for (what in c("fitted", "residuals")) {
      got <- get(what)(fit)
      want <- get(what)(reference, type = if (what == "residuals") "response")
      expect_identical(names(got), names(want), label = paste(action, what))
      expect_identical(is.na(got), is.na(want), label = paste(action, what))
    }
    expect_length(predict(fit, type = "response"), length(fitted(reference)))
    # the observed proportions less the fitted probabilities, in glm's rows
    observed <- residuals(reference, type = "response") + fitted(reference)
    expect_equal(residuals(fit), observed - fitted(fit))
  }
})
