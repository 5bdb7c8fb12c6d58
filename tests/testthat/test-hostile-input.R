# Malformed input against every exported function, in cases generated from
# a fixed seed: wrong types and lengths, NA, NaN and infinities in every
# position, designs without rows or columns, huge and negative counts,
# constant and collinear columns, N < P. Every case must end, within a time
# limit, either in a clear error (one the package raises itself, without a
# call, or match.arg's list of choices) or in a valid result: a fit whose
# every draw or estimate is finite, variates finite and within their bounds
# or NaN with the warning "NAs produced".

# The outcome of one call: its value, or its error, and its warnings; a
# call still running after `limit` seconds is a hang.
outcome <- function(expr, limit = hang_limit) {
  warnings <- character(0)
  result <- tryCatch(withCallingHandlers({
    setTimeLimit(elapsed = limit, transient = TRUE)
    value <- force(expr)
    setTimeLimit()
    list(kind = "value", value = value)
  }, warning = function(w) {
    warnings <<- c(warnings, conditionMessage(w))
    invokeRestart("muffleWarning")
  }), error = function(e) {
    setTimeLimit()
    hang <- grepl("reached elapsed time limit", conditionMessage(e))
    list(kind = if (hang) "hang" else "error", message = conditionMessage(e),
         call = conditionCall(e))
  }, interrupt = function(e) {
    setTimeLimit()
    list(kind = "hang")
  })
  result$warnings <- warnings
  result
}

clear_error <- function(r) {
  is.null(r$call) || grepl("should be one of", r$message)
}

# Fails the test with the case's label when the outcome is neither a clear
# error nor a value that `valid` accepts.
expect_sound <- function(r, label, valid = function(value) TRUE) {
  what <- switch(r$kind,
    hang = "did not end",
    error = if (!clear_error(r)) {
      sprintf("raised an unclear error: %s (in %s)", r$message, deparse(r$call)[1])
    },
    value = if (!isTRUE(valid(r$value, r$warnings))) "returned an invalid result")
  expect(is.null(what), sprintf("%s %s", label, what))
}

all_finite <- function(x) all(vapply(x, function(v) is.null(v) || all(is.finite(v)), TRUE))
valid_fit <- function(value, warnings) {
  if (inherits(value, "bridge_reg")) return(all_finite(value$draws))
  if (inherits(value, "bridge_mode")) return(all(is.finite(value$coefficients)))
  if (inherits(value, "bridge_path")) return(all(is.finite(value$beta)))
  FALSE
}

hostile_values <- list(NULL, NA, NaN, Inf, -Inf, -1, 0, 0.5, 1, 2, 1e300, -1e300,
                       5e-324, 2^31, 1e10, 1.5, "a", TRUE, FALSE, list(1), numeric(0),
                       c(1, 2), factor("a"), matrix(1, 2, 2), as.Date("2020-01-01"),
                       NA_integer_, 3L, complex(real = 1, imaginary = 1), function(x) x)
hostile <- function() hostile_values[[sample(length(hostile_values), 1)]]

# Three predictors and 30 observations, with one fault put in.
hostile_data <- function(kind) {
  x <- matrix(rnorm(90), 30, 3, dimnames = list(NULL, c("a", "b", "c")))
  y <- drop(x %*% c(1, -1, 0) + rnorm(30))
  switch(kind,
    x_missing = x[sample(90, 1)] <- sample(c(NA, NaN, Inf, -Inf), 1),
    y_missing = y[sample(30, 1)] <- sample(c(NA, NaN, Inf, -Inf), 1),
    no_rows = { x <- x[0, , drop = FALSE]; y <- y[0] },
    one_row = { x <- x[1, , drop = FALSE]; y <- y[1] },
    no_columns = x <- x[, 0, drop = FALSE],
    constant = x[, 2] <- 3,
    zero = x[, 2] <- 0,
    collinear = x[, 3] <- 2 * x[, 1],
    wide = { x <- matrix(rnorm(60), 5, 12); y <- rnorm(5) },
    short_y = y <- y[-1],
    character = x <- matrix(as.character(x), 30),
    factor = { x <- as.data.frame(x); x$f <- factor(sample(letters[1:3], 30, TRUE)) },
    huge_x = x <- x * 1e300,
    huge_y = y <- y * 1e300,
    scales = x <- sweep(x, 2, c(1e-6, 1, 1e6), "*"),
    list_y = y <- as.list(y),
    plain = NULL)
  list(x = x, y = y)
}
data_kinds <- c("x_missing", "y_missing", "no_rows", "one_row", "no_columns", "constant",
                "zero", "collinear", "wide", "short_y", "character", "factor", "huge_x",
                "huge_y", "scales", "list_y", "plain")

describe <- function(args) {
  paste(names(args), vapply(args, function(v) {
    if (is.function(v)) return("<function>")
    text <- paste(format(v), collapse = " ")
    if (nchar(text) > 30) paste(class(v)[1], "of", length(v)) else text
  }, ""), sep = "=", collapse = ", ")
}

test_that("bridge_reg ends in a clear error or finite draws on hostile input", {
  set.seed(801)
  options <- c("method", "nsamp", "burn", "ortho", "niter", "sig2", "tau", "alpha",
               "prior", "chains", "cores", "cl", "seed", "standardize", "intercept")
  for (i in 1:60) {
    kind <- sample(c(data_kinds, rep("plain", length(data_kinds))), 1)
    d <- hostile_data(kind)
    args <- list(x = d$x, y = d$y, nsamp = 20, burn = 5, seed = i)
    if (kind == "plain") for (a in sample(options, sample(1:2, 1))) args[a] <- list(hostile())
    for (method in c("triangles", "normals")) {
      call_args <- if ("method" %in% names(args)) args else c(args, method = method)
      r <- outcome(do.call(bridge_reg, call_args))
      expect_sound(r, sprintf("bridge_reg case %d (%s; %s)", i, kind,
                              describe(call_args[-(1:2)])), valid_fit)
    }
  }
})

test_that("the binomial family ends in a clear error or finite draws on hostile input", {
  set.seed(807)
  options <- c("nsamp", "burn", "tau", "alpha", "prior", "seed", "standardize", "intercept",
               "family", "y", "method")
  for (i in 1:40) {
    kind <- sample(c(data_kinds, rep("plain", length(data_kinds))), 1)
    d <- hostile_data(kind)
    # The response as 0/1 around its median, its faults kept.
    y <- if (is.numeric(d$y)) (d$y > stats::median(d$y, na.rm = TRUE)) + 0 * d$y else d$y
    args <- list(x = d$x, y = y, family = binomial(), nsamp = 20, burn = 5, seed = i)
    if (kind == "plain") for (a in sample(options, sample(1:2, 1))) args[a] <- list(hostile())
    r <- outcome(suppressWarnings(do.call(bridge_reg, args)))
    expect_sound(r, sprintf("binomial case %d (%s; %s)", i, kind, describe(args[-(1:2)])),
                 valid_fit)
  }
})

test_that("the formula interface ends in a clear error or finite draws on hostile data", {
  set.seed(802)
  for (i in 1:12) {
    d <- hostile_data(sample(data_kinds, 1))
    frame <- tryCatch(data.frame(y = d$y, d$x), error = function(e) NULL)
    if (is.null(frame)) next
    extra <- sample(list(list(), list(na.action = na.omit), list(subset = 1:3),
                         list(subset = -(1:1000)), list(intercept = FALSE)), 1)[[1]]
    args <- c(list(y ~ ., data = frame, nsamp = 20, burn = 5, seed = i), extra)
    r <- outcome(do.call(bridge_reg, args))
    expect_sound(r, sprintf("formula case %d (%s)", i, describe(extra)), valid_fit)
  }
})

test_that("bridge_mode and bridge_path end in a clear error or finite estimates", {
  set.seed(803)
  options <- c("tau", "alpha", "sig2", "lambda_max", "tol", "max_iter", "use_cg",
               "standardize", "intercept")
  for (i in 1:60) {
    kind <- sample(c(data_kinds, rep("plain", length(data_kinds))), 1)
    d <- hostile_data(kind)
    args <- list(x = d$x, y = d$y, tau = 1)
    if (kind == "plain") for (a in sample(options, sample(1:2, 1))) args[a] <- list(hostile())
    r <- outcome(do.call(bridge_mode, args))
    expect_sound(r, sprintf("bridge_mode case %d (%s; %s)", i, kind, describe(args[-(1:2)])),
                 valid_fit)
    args$tau <- NULL
    args$ntau <- 4
    if (kind == "plain" && i %% 2 == 0) {
      args[sample(c("tau", "ntau", "alpha"), 1)] <- list(hostile())
    }
    r <- outcome(do.call(bridge_path, args))
    expect_sound(r, sprintf("bridge_path case %d (%s; %s)", i, kind, describe(args[-(1:2)])),
                 valid_fit)
  }
})

test_that("bridge_prior ends in a clear error or a prior of finite values", {
  set.seed(804)
  names <- c("sig2_shape", "sig2_scale", "nu_shape", "nu_rate", "alpha_a", "alpha_b")
  for (i in 1:40) {
    args <- list()
    for (a in sample(names, sample(1:3, 1))) args[a] <- list(hostile())
    r <- outcome(do.call(bridge_prior, args))
    expect_sound(r, sprintf("bridge_prior case %d (%s)", i, describe(args)),
                 function(value, warnings) all_finite(unclass(value)))
  }
})

# Variates: each element finite and within its bounds, or NaN (then with
# the warning); an infinity only where a parameter is itself beyond 1e300,
# so that the law's scale overflows.
test_that("the variate functions end in a clear error or in draws within their bounds", {
  set.seed(805)
  numbers <- c(NaN, NA, Inf, -Inf, -1, 0, 0.5, 2, 37, 1e-8, 1e8, 1e300, 5e-324)
  draws <- list(
    rtnorm = list(base = list(n = 4), bounds = function(a) list(a$left, a$right)),
    rtexp = list(base = list(n = 4), bounds = function(a) list(a$left, a$right)),
    rrtgamma = list(base = list(n = 4, shape = 2, right = 1),
                    bounds = function(a) list(0, a$right)),
    retstable = list(base = list(n = 4, alpha = 0.5), bounds = function(a) list(0, Inf)),
    # A draw of PG(b, z) sums b variates: its numbers stop short of a b
    # that takes minutes; 2^31 and 1e10 among the hostile values are invalid.
    rpg = list(base = list(n = 4), bounds = function(a) list(0, Inf),
               numbers = setdiff(numbers, 1e8)))
  for (fn in names(draws)) {
    fn_numbers <- if (is.null(draws[[fn]]$numbers)) numbers else draws[[fn]]$numbers
    f <- get(fn, envir = asNamespace("Tarnwick"))
    defaults <- formals(f)
    for (i in 1:60) {
      args <- draws[[fn]]$base
      for (a in sample(names(defaults), sample(1:2, 1))) {
        args[a] <- list(if (i %% 2) hostile() else sample(fn_numbers, 4, TRUE))
      }
      r <- outcome(do.call(f, args))
      full <- function() {
        a <- lapply(defaults, function(v) if (identical(v, quote(expr = ))) NULL else eval(v))
        a[names(args)] <- args
        lapply(a[-1], function(v) if (is.numeric(v)) rep_len(v, length(r$value)) else v)
      }
      valid <- function(x, warnings) {
        if (!is.double(x)) return(FALSE)
        a <- full()
        b <- draws[[fn]]$bounds(a)
        huge <- Reduce(`|`, lapply(a, function(v) is.numeric(v) && any(abs(v) >= 1e300)))
        inside <- is.finite(x) & x >= b[[1]] & x <= b[[2]]
        inside[is.na(inside)] <- FALSE
        all(inside | is.nan(x) | (is.infinite(x) & huge)) &&
          (!anyNA(x) || "NAs produced" %in% warnings)
      }
      expect_sound(r, sprintf("%s case %d (%s)", fn, i, describe(args)), valid)
    }
  }
})

test_that("the methods of the fits end in a clear error or a finite result", {
  set.seed(806)
  x <- matrix(rnorm(90), 30, 3, dimnames = list(NULL, c("a", "b", "c")))
  y <- drop(x %*% c(1, -1, 0) + rnorm(30))
  fits <- unconverged_ok(list(
    triangles = bridge_reg(x, y, nsamp = 30, burn = 5, chains = 2, seed = 1),
    normals = bridge_reg(x, y, method = "normals", nsamp = 30, burn = 5, seed = 1),
    formula = bridge_reg(y ~ a + b + c, data = data.frame(y, x), nsamp = 30, burn = 5, seed = 1),
    mode = bridge_mode(x, y, tau = 1),
    path = bridge_path(x, y, ntau = 4)))
  newdata <- list(NULL, x[1:2, ], x[0, ], x[, 1:2], x * NA, "a", list(), data.frame(a = 1),
                  data.frame(x)[1:3, ], matrix(1, 2, 5), 1e300 * x[1:2, ])
  finite_numbers <- function(value) {
    numbers <- unlist(Filter(is.numeric, if (is.list(value)) value else list(value)))
    all(is.finite(numbers))
  }
  pdf(NULL)
  on.exit(dev.off())
  # The methods each class has.
  methods <- list(bridge_reg = c("print", "summary", "coef", "fitted", "residuals", "plot",
                                 "as.array", "mcmc", "predict"),
                  bridge_mode = c("print", "coef", "fitted", "predict"),
                  bridge_path = c("print", "coef", "plot"))
  for (name in names(fits)) {
    fit <- fits[[name]]
    has <- methods[[class(fit)]]
    calls <- list(
      print = function() capture.output(print(fit)),
      summary = function() capture.output(print(summary(fit))),
      coef = function() coef(fit),
      fitted = function() fitted(fit),
      residuals = function() residuals(fit),
      plot = function() plot(fit),
      as.array = function() as.array(fit),
      mcmc = function() as.mcmc.list(fit))
    for (what in intersect(names(calls), has)) {
      r <- outcome(calls[[what]]())
      expect_sound(r, sprintf("%s of the %s fit", what, name), function(value, warnings) {
        is.character(value) || is.null(value) || finite_numbers(value) ||
          inherits(value, "mcmc.list")
      })
    }
    for (i in seq_along(newdata)[rep("predict" %in% has, length(newdata))]) {
      extra <- sample(list(list(), list(interval = "credible"), list(interval = "prediction"),
                           list(interval = hostile()), list(level = hostile())), 1)[[1]]
      args <- c(list(fit, newdata = newdata[[i]]), extra)
      r <- outcome(do.call(predict, args))
      missing_input <- is.matrix(newdata[[i]]) && anyNA(newdata[[i]])
      expect_sound(r, sprintf("predict on the %s fit, newdata %d (%s)", name, i,
                              describe(extra)),
                   function(value, warnings) missing_input || finite_numbers(value))
    }
  }
})

# Inputs that gave silently wrong results: offsets, predictors named like a
# parameter or like one another, data that the predictors fit exactly, and
# corner values of the arguments.

test_that("offsets are subtracted for fitting and added back in fitted and predict, as lm does", {
  set.seed(807)
  x <- matrix(rnorm(150), 50, dimnames = list(NULL, c("a", "b", "c")))
  z <- rnorm(50)
  d <- data.frame(x, z, y = drop(x %*% c(2, -1, 0)) + rnorm(50) + 5 * z)
  new <- d[1:4, ]
  # Every way of giving the offset 5 z, and the fit it must equal: the same
  # model fitted to y - 5 z without an offset.
  ways <- list(
    term = function(f, ...) f(y ~ a + b + c + offset(5 * z), data = d, ...),
    argument = function(f, ...) f(y ~ a + b + c, data = d, offset = 5 * z, ...),
    both = function(f, ...) f(y ~ a + b + c + offset(4 * z), data = d, offset = z, ...),
    matrix = function(f, ...) f(x, d$y, offset = 5 * z, ...))
  plain <- function(f, ...) f(x, d$y - 5 * z, ...)
  fits <- list(
    triangles = function(way) unconverged_ok(way(bridge_reg, nsamp = 30, burn = 5, seed = 1)),
    normals = function(way) unconverged_ok(way(bridge_reg, method = "normals", nsamp = 30,
                                               burn = 5, seed = 1)),
    mode = function(way) way(bridge_mode, tau = 0.5, alpha = 0.7),
    path = function(way) way(bridge_path, ntau = 3))
  estimate <- function(fit) if (inherits(fit, "bridge_reg")) fit$draws else coef(fit)
  for (what in names(fits)) {
    reference <- fits[[what]](plain)
    for (way in names(ways)) {
      label <- paste(what, "with the offset as", way)
      fit <- fits[[what]](ways[[way]])
      expect_identical(estimate(fit), estimate(reference), label = label)
      if (what == "path") next
      expect_equal(fitted(fit), fitted(reference) + 5 * z, ignore_attr = TRUE, label = label)
      if (what != "mode") {
        expect_equal(residuals(fit), d$y - fitted(fit), ignore_attr = TRUE, label = label)
      }
      at_new <- if (way == "matrix") predict(fit, x[1:4, ], offset = 5 * z[1:4]) else predict(fit, new)
      expect_equal(at_new, predict(reference, x[1:4, ]) + 5 * z[1:4], ignore_attr = TRUE,
                   label = label)
    }
  }
  # With a negligible penalty the mode is least squares: lm's coefficients.
  mode <- bridge_mode(y ~ a + b + c + offset(5 * z), data = d, tau = 1e6, alpha = 1)
  expect_equal(coef(mode), coef(lm(y ~ a + b + c + offset(5 * z), data = d)), tolerance = 1e-6)
  # An offset that cannot be honoured is refused, never dropped.
  matrix_fit <- ways$matrix(bridge_mode, tau = 1)
  refusals <- list(
    list(quote(predict(matrix_fit, x[1:4, ])), "the fit has an offset"),
    list(quote(bridge_reg(x, d$y, offset = z[-1])), "'offset' must be NULL or a numeric vector"),
    list(quote(bridge_mode(x, d$y, tau = 1, offset = replace(z, 3, NA))), "'offset' contains missing"),
    list(quote(bridge_path(x, d$y, offset = "z")), "'offset' must be NULL"),
    list(quote(predict(fits$mode(ways$term), new, offset = 1:4)), "computed from 'newdata'"))
  for (case in refusals) {
    expect_error(eval(case[[1]]), case[[2]], info = deparse(case[[1]]))
  }
})

test_that("predictors named like a parameter or like one another keep their own draws", {
  set.seed(808)
  x <- matrix(rnorm(120), 40, 3)
  y <- drop(x %*% c(3, -2, 0.5)) + rnorm(40)
  namings <- list(c("sig2", "tau", "alpha"), c("(Intercept)", "b", "b"), c("a", "a", "a"),
                  c("tau", "tau.1", "tau"), c("a", NA, ""))
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  for (naming in namings) {
    colnames(x) <- naming
    for (method in c("triangles", "normals")) {
      label <- sprintf("%s, predictors %s", method, paste(naming, collapse = " "))
      fit <- unconverged_ok(bridge_reg(x, y, method = method, nsamp = 30, burn = 5, chains = 2,
                                       seed = 1))
      d <- fit$draws
      # The parameters by position, whatever the predictors' names.
      expected <- array(c(d$intercept, d$beta, d$sig2, d$tau, d$alpha), c(30, 2, 7))
      arr <- as.array(fit)
      vars <- dimnames(arr)$variable
      expect_identical(unname(arr), expected, label = label)
      expect_false(anyDuplicated(vars) > 0 || anyNA(vars), label = label)
      expect_identical(vars[c(1, 5:7)], c("(Intercept)", "sig2", "tau", "alpha"), label = label)
      s <- summary(fit)
      expect_identical(rownames(s$table), vars, label = label)
      expect_equal(s$table$mean, apply(expected, 3, mean), label = label)
      expect_identical(coda::varnames(as.mcmc.list(fit)), vars, label = label)
      expect_output(print(fit), "tau", label = label)
      for (type in c("trace", "density", "intervals")) {
        expect_identical(plot(fit, type = type, pars = if (type != "intervals") vars), fit,
                         label = paste(label, type))
      }
      expect_equal(predict(fit, x), fitted(fit), ignore_attr = TRUE, label = label)
      expect_equal(fitted(fit), drop(cbind(1, x) %*% coef(fit)), ignore_attr = TRUE,
                   label = label)
    }
    mode <- bridge_mode(x, y, tau = 1)
    expect_equal(predict(mode, x), drop(cbind(1, x) %*% coef(mode)), ignore_attr = TRUE,
                 label = paste(naming, collapse = " "))
    expect_output(print(mode), "3 of 3 coefficients non-zero")
  }
})

test_that("data that the predictors fit exactly and corner arguments are refused clearly", {
  set.seed(809)
  x <- cbind(a = rnorm(30), b = rnorm(30), k = 2)
  exact <- drop(x[, 1:2] %*% c(1e3, -2)) + 7
  cases <- list(
    list(quote(bridge_reg(x[, 1:2], rep(2.5, 30), method = m)), "fit the response exactly"),
    list(quote(bridge_reg(x[, 1:2], exact, method = m)), "fit the response exactly"),
    list(quote(bridge_reg(x[, 1:2], exact - 7, intercept = FALSE, method = m)),
         "fit the response exactly"),
    list(quote(bridge_reg(y ~ a, data = data.frame(x, y = 1e6 + 0.1), method = m)),
         "fit the response exactly"),
    list(quote(bridge_reg(x[, 1:2], exact, nsamp = 1, method = m)), "'nsamp' must be at least 2"),
    list(quote(bridge_reg(x, exact + rnorm(30), ortho = TRUE, standardize = FALSE, method = m)),
         "column 'k' is constant"),
    list(quote(bridge_reg(cbind(a = x[, 1], k = 0), exact + rnorm(30), ortho = TRUE,
                          standardize = FALSE, intercept = FALSE, method = m)),
         "column 'k' is zero"),
    list(quote(bridge_reg(x, exact + rnorm(30), method = m)),
         "column 'k' is constant and cannot be standardised"),
    # Unix times over one minute: not constant, but too little spread for
    # their size.
    list(quote(bridge_reg(cbind(a = x[, 1], t = 1.7e9 + 2 * (1:30)), exact + rnorm(30),
                          method = m)),
         "column 't' varies too little for its size to be standardised .* centre it first"))
  for (m in c("triangles", "normals")) {
    for (case in cases) {
      r <- outcome(eval(case[[1]]))
      expect_identical(r$kind, "error", label = paste(m, deparse(case[[1]])))
      expect_true(clear_error(r) && grepl(case[[2]], r$message),
                  label = paste(m, deparse(case[[1]]), r$message))
    }
    # The posterior of sigma^2 stays proper with a proper prior, and there
    # is none with sigma^2 fixed: those fits stand.
    for (extra in list(list(sig2 = 1), list(prior = bridge_prior(sig2_shape = 1, sig2_scale = 1)))) {
      fit <- unconverged_ok(do.call(bridge_reg, c(list(x[, 1:2], exact, method = m, nsamp = 20,
                                                       burn = 5, seed = 1), extra)))
      expect_true(all_finite(fit$draws) && all(fit$draws$sig2 > 0), label = names(extra))
    }
  }
  # Data with a large mean and a small spread are not fitted exactly.
  noisy <- 1e6 + 1e-3 * rnorm(30)
  expect_s3_class(unconverged_ok(bridge_reg(x[, 1:2], noisy, nsamp = 20, burn = 5, seed = 1)),
                  "bridge_reg")
})

test_that("a fit leaves the caller's Box-Muller normal stream as it was", {
  kinds <- RNGkind(normal.kind = "Box-Muller")
  on.exit(RNGkind(kinds[1], kinds[2], kinds[3]))
  x <- matrix(rnorm(60), 20)
  y <- rnorm(20)
  fits <- list(serial = function() bridge_reg(x, y, nsamp = 5, burn = 1, chains = 2, seed = 1),
               forked = function() bridge_reg(x, y, method = "normals", nsamp = 5, burn = 1,
                                              chains = 2, cores = 2, seed = 1))
  for (name in names(fits)) {
    set.seed(9)
    rnorm(1)
    expected <- rnorm(2)  # the kept second deviate, then a fresh pair's first
    set.seed(9)
    rnorm(1)
    unconverged_ok(fits[[name]]())
    expect_identical(rnorm(2), expected, label = name)
  }
  # The chains' streams are those that set.seed() gives the L'Ecuyer-CMRG
  # generator, including seeds whose seeding skips values.
  for (seed in c(-2147483647L, -1L, 0L, 1L, 2071L, 26238L, 123456789L, 2147483647L)) {
    set.seed(seed, kind = "L'Ecuyer-CMRG", normal.kind = "Inversion", sample.kind = "Rejection")
    expect_identical(Tarnwick:::chain_streams(seed, 1)[[1]], parallel::nextRNGStream(.Random.seed),
                     label = seed)
  }
})

test_that("rtnorm far in a tail gives draws inside the interval, near its bound, and says nothing", {
  # Bounds of every size, 1e2 to 1e12 standard deviations from the mean,
  # on either side, so that sd t and the mean often cancel: each draw lies
  # in the interval within 40 spreads (sd^2 / distance of the bound) of the
  # bound nearer the mean, give or take two ulps of it; never the midpoint.
  set.seed(810)
  for (i in 1:150) {
    sd <- 10^runif(1, -10, 3)
    z <- 10^runif(1, 2, 12)
    near <- sample(c(-1, 1), 1) * 10^runif(1, -6, 4)
    mu <- near - z * sd
    far <- if (runif(1) < 0.3) Inf else near + sd * 10^runif(1, -2, 3) / z * sample(c(1, 1e4), 1)
    if (far == near) next
    bounds <- if (runif(1) < 0.5) c(near, far) else -c(far, near)
    m <- if (bounds[1] == near) mu else -mu
    args <- list(n = 20, mean = m, sd = sd, left = bounds[1], right = bounds[2])
    r <- outcome(capture.output(x <- do.call(rtnorm, args)))
    label <- sprintf("rtnorm case %d (%s)", i, describe(args))
    expect_identical(r$kind, "value", label = label)
    expect_identical(c(r$value, r$warnings), character(0), label = label)
    bound <- if (bounds[1] == near) near else -near
    spread <- sd^2 / abs(bound - m)
    expect_true(all(x >= bounds[1] & x <= bounds[2]), label = label)
    expect_true(all(abs(x - bound) <= 40 * spread + 4 * .Machine$double.eps * abs(bound)),
                label = label)
  }
  # Bounds, means and sds anywhere in the double range: the entry draws
  # inside the interval, or gives NaN where the standardised bounds
  # overflow, and prints nothing.
  n <- 20000
  magnitude <- function() sample(c(-1, 1), n, TRUE) * 10^runif(n, -300, 300)
  mu <- magnitude()
  sd <- 10^runif(n, -300, 300)
  left <- ifelse(runif(n) < 0.5, mu + sd * magnitude() * 1e-290, magnitude())
  right <- left + abs(ifelse(runif(n) < 0.5, sd * 10^runif(n, -20, 3), magnitude()))
  keep <- is.finite(left) & is.finite(right) & left < right
  out <- draw_entry_text("rtnorm_both", sum(keep), left[keep], right[keep], mu[keep], sd[keep])
  overflow <- !is.finite((c(left[keep], right[keep]) - mu[keep]) / sd[keep])
  expect_identical(out$text, character(0))
  expect_true(all(out$x >= left[keep] & out$x <= right[keep] |
                    (is.nan(out$x) & (overflow[seq_len(sum(keep))] | overflow[-seq_len(sum(keep))]))))
})

test_that("the triangle sampler on an exactly collinear design places every draw inside its box", {
  # The boxes' truncated normals then have means and sds of 1e15 around
  # boxes of width 1: sd t + mu rounded to steps of 0.125, or out of the
  # box, which gave its midpoint with a console report that the fit hid.
  set.seed(811)
  x <- matrix(rnorm(150), 50, 3)
  x[, 3] <- 2 * x[, 1]
  y <- drop(x %*% c(1, -1, 0)) + rnorm(50)
  for (niter in c(0, 3)) {
    r <- outcome(capture.output(fit <- bridge_reg(x, y, nsamp = 1000, burn = 100, niter = niter,
                                                  seed = 1, verbose = TRUE)))
    label <- paste("niter =", niter)
    expect_identical(r$kind, "value", label = label)
    expect_false(any(grepl("not in bounds", r$value)), label = label)
    # no warning but the convergence report (alpha mixes slowly here)
    expect_identical(grep("may not have converged", r$warnings, invert = TRUE, value = TRUE),
                     character(0), label = label)
    expect_true(all_finite(fit$draws), label = label)
  }
})

# Computations stopped from outside: a time limit, or an interrupt from
# another process once the computation is under way, and an error and an
# interrupt raised by the armed poll. The armed poll sets the time limit,
# already passed, so that R's own check in the loop raises it once the loop
# is under way, whatever the machine's speed; the interrupt is sent once
# the process has been busy for a while. R checks its limit and its signals
# every so often, not at every poll, so these two stop only the chains,
# which would run for hours: ending at all shows the stop landed. The mode
# and the path, which settle after some seconds, are stopped by the armed
# error and interrupt. Each must end with the condition that stopped it
# (the time-limit error for a limit, which tryCatch(error = ) catches), and
# leave the console as it was.
test_that("a time limit or an interrupt stops every long computation, as itself", {
  skip_without_proc()
  set.seed(810)
  x <- matrix(rnorm(200 * 100), 200, 100)
  y <- drop(x[, 1:5] %*% rep(2, 5)) + rnorm(200)
  wide <- matrix(rnorm(20 * 60), 20, 60)
  yw <- rnorm(20)
  proper <- bridge_prior(sig2_shape = 1, sig2_scale = 1)
  # EM (not the default coordinate descent, which settles within a few
  # sweeps) to a tolerance below rounding runs until it settles on the last bit,
  # if ever: hundreds of iterations of a few milliseconds each on 400
  # predictors, or to max_iter.
  xe <- matrix(rnorm(800 * 400), 800, 400)
  ye <- drop(xe[, 1:5] %*% rep(2, 5)) + rnorm(800)
  unreachable <- list(alpha = 0.5, tol = 5e-324, max_iter = 1e6, lambda_max = Inf, solver = "em")
  long <- list(
    "triangles, burn-in" = function() bridge_reg(x, y, nsamp = 2, burn = 2e9, seed = 1),
    "triangles, niter sweeps" = function() bridge_reg(x, y, nsamp = 2, burn = 0, niter = 1e7,
                                                      seed = 1),
    "normals, burn-in" = function() bridge_reg(x, y, method = "normals", nsamp = 2,
                                               burn = 2e9, seed = 1),
    "normals, fast draw" = function() bridge_reg(wide, yw, method = "normals", nsamp = 2,
                                                 burn = 2e9, prior = proper, seed = 1),
    "mode" = function() do.call(bridge_mode, c(list(xe, ye, tau = 1), unreachable)),
    "path" = function() do.call(bridge_path, c(list(xe, ye, ntau = 3), unreachable)))
  unbounded <- names(long)[1:4]
  # The armed poll is the 50th: well inside each loop, which polls every
  # few iterations or sweeps.
  arm <- function(condition) function() {
    arm_poll(50, condition)
    function() arm_poll(0)
  }
  stops <- list(
    "a time limit" = list(expected = "error: reached elapsed time limit", calls = unbounded,
                          start = arm("time limit")),
    "an interrupt" = list(expected = "interrupt", calls = unbounded[c(2, 4)], start = function() {
      sender <- interrupt_when_busy(0.3)
      function() stop_sender(sender)
    }),
    "an error at a poll" = list(expected = "error: stopped at the armed poll",
                                calls = names(long), start = arm("error")),
    "an interrupt at a poll" = list(expected = "interrupt", calls = names(long),
                                    start = arm("interrupt")))
  # The armed poll is in the build for the tests only.
  if (!is.loaded("host_arm_poll", PACKAGE = "Tarnwick")) stops <- stops["an interrupt"]
  sinks <- sink.number()
  for (stop_name in names(stops)) {
    for (name in stops[[stop_name]]$calls) {
      label <- sprintf("%s stopped by %s", name, stop_name)
      finish <- NULL
      caught <- tryCatch({
        finish <- stops[[stop_name]]$start()
        long[[name]]()
        "no condition"
      }, error = function(e) paste("error:", conditionMessage(e)),
      interrupt = function(e) "interrupt")
      setTimeLimit()
      if (!is.null(finish)) finish()
      expect(identical(caught, stops[[stop_name]]$expected),
             sprintf("%s ends in '%s'", label, caught))
      expect(sink.number() == sinks, sprintf("%s leaves the console diverted", label))
    }
  }
})

# Chains elsewhere: a cluster whose master was interrupted stays usable,
# and a worker that dies gives one error that names its chain.
test_that("an interrupted cluster stays usable and a killed worker is named", {
  skip_without_proc()
  set.seed(812)
  x <- matrix(rnorm(60 * 20), 60, 20)
  y <- drop(x[, 1:3] %*% c(2, -1, 1)) + rnorm(60)
  cl <- parallel::makePSOCKcluster(2)
  on.exit(parallel::stopCluster(cl))
  # (Chains this short warn that they have not converged.)
  short <- function(...) unconverged_ok(bridge_reg(x, y, nsamp = 20, burn = 5, chains = 3,
                                                     seed = 2, ...))
  # The workers load the package in a first fit.
  serial <- short()
  # The caller's stream is left as it was.
  set.seed(813)
  before <- .Random.seed
  expect_identical(short(cl = cl)$draws, serial$draws)
  expect_identical(.Random.seed, before)
  # The master is interrupted while both workers hold a chain: each chain
  # waits for a line on its own FIFO, and the chain sent last (to worker 2)
  # interrupts the master as it starts. The test holds each FIFO open for
  # reading and writing, so that neither side ever blocks on opening it
  # and a line written stays there until its chain reads it.
  streams <- Tarnwick:::chain_streams(1, 2)
  release <- replicate(2, tempfile("release"))
  ends <- lapply(release, fifo, open = "w+", blocking = TRUE)
  let_go <- function() for (con in ends) writeLines("go", con)
  # However the test ends, the chains are let go before the cluster stops;
  # a chain that had not yet opened its FIFO would wait for ever once the
  # test's ends are closed, so the workers are ended with them.
  workers <- unlist(parallel::clusterCall(cl, Sys.getpid))
  on.exit({
    let_go()
    parallel::stopCluster(cl)
    tools::pskill(workers, tools::SIGKILL)
    for (con in ends) close(con)
    unlink(release)
  })
  held <- list(show = FALSE, master = Sys.getpid(), last = streams[[2]], releases = release,
               sampler = function(job) {
    chain <- if (identical(.Random.seed, job$last)) 2L else 1L
    if (chain == 2L) tools::pskill(job$master, tools::SIGINT)
    con <- fifo(job$releases[chain], open = "r", blocking = TRUE)
    on.exit(close(con))
    readLines(con, n = 1L)
    list(runtime = 0)
  })
  environment(held$sampler) <- globalenv()
  caught <- tryCatch({
    Tarnwick:::run_chains(streams, held, cores = 1, cl = cl)
    "no interrupt"
  }, interrupt = function(e) "interrupt")
  expect_identical(caught, "interrupt")
  let_go()
  # The next fits on the same cluster give the draws of a serial run; the
  # first waits for the interrupted chains and discards their results.
  for (k in 1:2) {
    said <- character(0)
    again <- withCallingHandlers(short(cl = cl), message = function(m) {
      said <<- c(said, conditionMessage(m))
      invokeRestart("muffleMessage")
    })
    expect_identical(again$draws, serial$draws, label = paste("fit", k, "after the interrupt"))
    if (k == 1) first <- said
  }
  expect_match(paste(first, collapse = ""),
               "discarded 2 results left by an earlier call that was interrupted", fixed = TRUE)
  expect_identical(said, character(0))

  # A chain whose process is killed: forked, and on a socket cluster. On the
  # cluster, chain 1 holds its worker until the test lets it go, and the
  # loss of worker 2 is reported while chain 1 is still running.
  streams <- Tarnwick:::chain_streams(1, 3)
  job <- list(show = FALSE, sampler = function(job) {
    if (identical(.Random.seed, job$doomed)) tools::pskill(Sys.getpid(), tools::SIGKILL)
    if (!is.null(job$release) && identical(.Random.seed, job$first)) {
      con <- fifo(job$release, open = "r", blocking = TRUE)
      on.exit(close(con))
      readLines(con, n = 1L)
      file.create(job$done)
    }
    list(runtime = 0)
  })
  environment(job$sampler) <- globalenv()
  job$doomed <- streams[[2]]
  job$first <- streams[[1]]
  expect_error(Tarnwick:::run_chains(streams, job, cores = 3, cl = NULL),
               "chain 2: the forked process ended without a result", fixed = TRUE)
  job$release <- release[1]
  job$done <- tempfile("done")
  expect_error(Tarnwick:::run_chains(streams, job, cores = 1, cl = cl),
               "chains 2, 3: worker 2 of 'cl' stopped answering", fixed = TRUE)
  expect(!file.exists(job$done), "the lost worker is reported only once chain 1 ends")
  # Let go, chain 1 ends; worker 1's next answer comes after its result.
  let_go()
  said <- character(0)
  withCallingHandlers(Tarnwick:::cluster_ask(cl, 1L, Sys.getpid, function(i) list()),
                      message = function(m) {
                        said <<- c(said, conditionMessage(m))
                        invokeRestart("muffleMessage")
                      })
  expect_match(paste(said, collapse = ""), "discarded 1 result left", fixed = TRUE)
  expect_true(file.exists(job$done))
})

# A cluster without workers, and one that was stopped, are named as such.
test_that("an empty or stopped cluster is refused with what to do", {
  d <- small_data()
  stopped <- parallel::makePSOCKcluster(1)
  parallel::stopCluster(stopped)
  expect_error(bridge_reg(d$x, d$y, cl = stopped[0], seed = 1), "'cl' has no workers",
               fixed = TRUE)
  expect_error(bridge_reg(d$x, d$y, cl = stopped, seed = 1),
               "'cl' has been stopped (parallel::stopCluster()); make a new one", fixed = TRUE)
})
