# The posterior mode by EM through its host entry, checked against glmnet
# (alpha = 1, the lasso) and against optim (alpha = 0.5, not convex).

# The diabetes data as the package ships it, all columns standardised.
diabetes_design <- function() {
  d <- Tarnwick::diabetes
  list(X = scale(as.matrix(d[, names(d) != "y"])), y = drop(scale(d$y)))
}

bridge_em <- function(X, y, tau, alpha, lambda_max = 1e6, tol = 1e-12,
                      max_iter = 100000L, use_cg = FALSE) {
  out <- .C("bridge_EM", beta = double(ncol(X)), as.double(y), as.double(X),
            as.double(tau), as.double(alpha), ncol(X), nrow(X),
            as.double(lambda_max), as.double(tol), max_iter = as.integer(max_iter),
            use_cg = use_cg, PACKAGE = "Tarnwick", NAOK = TRUE)
  list(beta = out$beta, result = out$max_iter)
}

# The objective EM maximises, with unit noise scale.
objective <- function(b, X, y, tau, alpha) {
  -0.5 * sum((y - X %*% b)^2) - sum(abs(b / tau)^alpha)
}

test_that("at alpha = 1 the mode is glmnet's lasso solution", {
  skip_if_not_installed("glmnet")
  data <- diabetes_design()
  N <- nrow(data$X)
  for (tau in c(0.02, 0.05, 0.2)) {
    em <- bridge_em(data$X, data$y, tau, 1)
    fit <- glmnet::glmnet(data$X, data$y, lambda = 1 / (N * tau),
                          standardize = FALSE, intercept = FALSE,
                          thresh = 1e-16, maxit = 1e7)
    ref <- as.numeric(as.matrix(coef(fit)))[-1]
    expect_gt(em$result, ncol(data$X))
    expect_identical(em$beta == 0, ref == 0, label = paste("zeros at tau", tau))
    expect_lt(max(abs(em$beta - ref)), 1e-4, label = paste("tau", tau))
    expect_gt(sum(ref == 0), 0)
  }
})

test_that("at alpha = 0.5 the mode is a local maximum of the objective", {
  data <- diabetes_design()
  X <- data$X
  y <- data$y
  alpha <- 0.5
  for (tau in c(0.05, 1)) {
    b <- bridge_em(X, y, tau, alpha)$beta
    active <- b != 0
    expect_gt(sum(active), 2)
    expect_lt(sum(active), ncol(X))
    best <- objective(b, X, y, tau, alpha)

    grad <- drop(crossprod(X, y - X %*% b)) -
      alpha * abs(b)^(alpha - 1) * sign(b) / tau^alpha
    expect_lt(max(abs(grad[active])), 1e-6, label = paste("gradient at tau", tau))

    moves <- expand.grid(j = seq_along(b), step = c(-1e-2, -1e-4, 1e-4, 1e-2, NA))
    gain <- mapply(function(j, step) {
      moved <- b
      moved[j] <- if (is.na(step)) 0 else b[j] + step
      objective(moved, X, y, tau, alpha) - best
    }, moves$j, moves$step)
    expect_lte(max(gain), 1e-9, label = paste("best one-coefficient move at tau", tau))

    over_active <- function(v) {
      moved <- b
      moved[active] <- v
      -objective(moved, X, y, tau, alpha)
    }
    opt <- optim(b[active], over_active, method = "BFGS",
                 control = list(reltol = 1e-15, maxit = 1000))
    expect_lte(-opt$value - best, 1e-9)
    expect_lt(max(abs(opt$par - b[active])), 1e-5)
  }
})

test_that("conjugate gradients reach the mode of the direct solves", {
  # CG stops once |residual|^2 <= tol, so the two answers may differ by
  # |residual| / (smallest eigenvalue of the objective's negative Hessian).
  data <- diabetes_design()
  tau <- 0.05
  tol <- 1e-10
  for (alpha in c(0.5, 1)) {
    direct <- bridge_em(data$X, data$y, tau, alpha, tol = tol)
    expect_output(by_cg <- bridge_em(data$X, data$y, tau, alpha, tol = tol, use_cg = TRUE),
                  "^Using conjugate gradient method.$")
    active <- direct$beta != 0
    expect_identical(by_cg$beta != 0, active)
    b <- direct$beta[active]
    hessian <- crossprod(data$X[, active]) +
      diag(alpha * (alpha - 1) * abs(b)^(alpha - 2) / tau^alpha, sum(active))
    bound <- sqrt(tol) / min(eigen(hessian, symmetric = TRUE)$values)
    expect_lt(sqrt(sum((direct$beta - by_cg$beta)^2)), 2 * bound,
              label = paste("distance at alpha", alpha))
    expect_gt(by_cg$result, ncol(data$X))
  }
})

test_that("bridge_EM prints only what it is asked to and reports its result", {
  data <- diabetes_design()
  X <- data$X[1:40, ]
  y <- data$y[1:40]
  quiet <- capture.output(none <- bridge_em(X, y, 1, 0.5, max_iter = 0L))
  expect_identical(quiet, character(0))
  expect_equal(none$result, ncol(X))
  expect_equal(none$beta, unname(drop(solve(crossprod(X), crossprod(X, y)))),
               tolerance = 1e-10)

  said <- capture.output(invisible(bridge_em(X, y, 1, 0.5, max_iter = 0L, use_cg = TRUE)))
  expect_identical(said, "Using conjugate gradient method.")
})

test_that("a model that cannot be built gives -1 and zeros, not a crash", {
  cases <- list(
    list(what = "no observations", P = 3L, N = 0L, y = double(0), X = double(0),
         cg = FALSE, said = c("Error: Index out of bounds.", "")),
    list(what = "no predictors", P = 0L, N = 2L, y = c(1, 2), X = double(0),
         cg = TRUE, said = c("Using conjugate gradient method.",
                             "Error: Index out of bounds.", "")))
  for (case in cases) {
    said <- capture.output(
      out <- .C("bridge_EM", beta = rep(7, case$P), case$y, case$X, 1, 0.5, case$P,
                case$N, 1e6, 1e-8, max_iter = 50L, case$cg,
                PACKAGE = "Tarnwick", NAOK = TRUE))
    expect_identical(said, case$said, label = case$what)
    expect_identical(out$max_iter, -1L, label = case$what)
    expect_identical(out$beta, double(case$P), label = case$what)
  }
})

test_that("bridge_EM is registered with its argument types", {
  expect_error(
    .C("bridge_EM", integer(2), c(1, 2), c(1, 2, 3, 4), 1, 0.5, 2L, 2L,
       1e6, 1e-8, 10L, FALSE, PACKAGE = "Tarnwick"),
    "argument 1")
  expect_error(
    .C("bridge_EM", double(2), c(1, 2), c(1, 2, 3, 4), 1, 0.5, 2L, 2L,
       1e6, 1e-8, 10L, 1L, PACKAGE = "Tarnwick"),
    "argument 11")
})
