# Speed of the mode path by coordinate descent (bridge_path, solver "cd"),
# in one R process on one BLAS thread, against glmnet on the same grid of
# 100 values of tau (lambda = sigma^2 / (N tau)), both computing every
# point, on a correlated Gaussian design (every pair of predictors
# correlated 0.5, a tenth of the coefficients non-zero), for
# (P, N) = (100, 200), (1000, 2000), (1000, 200), (5000, 1000), (5000, 10000):
#   cd/glmnet        the lasso path (alpha = 1), target <= 2
#   cd0.5/glmnet     the alpha = 0.5 path (its own default grid of 100) against
#                    glmnet's lasso, target <= 4
#   sweeps/passes    coordinate descent's sweeps against glmnet's passes
#   cv/cv.glmnet     cv_bridge_path against cv.glmnet, 10 folds, same folds
#   err_cd, err_glmnet  the largest coefficient error of each at its default
#                    tolerance (both stop by the same rule at 1e-7), relative to
#                    the largest coefficient, against coordinate descent at
#                    tol = 1e-15 (P <= 1000)
# Then, on small designs, how often the mode for alpha < 1 (bridge_mode by
# coordinate descent, and by EM) is a local minimum above the lowest found
# by many starts (coordinate descent from the least squares of every
# subset of the predictors), counted when more than 1e-5 of the objective
# above it (below that, the solvers' tolerances).
# Usage: Rscript bench/path.R [library where Tarnwick is installed] [largest P]
# Times are medians of interleaved repetitions; compare ratios, not seconds.
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
args <- bench_start(one_thread = TRUE)
largest <- if (length(args) >= 2) as.numeric(args[[2]]) else 5000
options(width = 200)
if (!requireNamespace("glmnet", quietly = TRUE)) stop("bench/path.R needs glmnet")

elapsed <- function(f) system.time(f())[["elapsed"]]
# Median times of the functions, run in turn reps rounds so that a busy
# spell of the machine falls on all of them.
medians <- function(fs, reps) {
  times <- vapply(seq_len(reps), function(i) vapply(fs, elapsed, 0), numeric(length(fs)))
  stats::setNames(apply(matrix(times, nrow = length(fs)), 1L, stats::median), names(fs))
}

design <- function(n, p, seed) {
  set.seed(seed)
  x <- matrix(rnorm(n * p), n) * sqrt(0.5) + rnorm(n) * sqrt(0.5)
  k <- max(1, p %/% 10)
  beta <- c(rnorm(k, 0, 1), rep(0, p - k))
  y <- drop(x %*% beta + rnorm(n))
  # Scaled by the sample sd as the package does, so that both tools fit the
  # same problem; bridge_path still does its own standardising work.
  list(x = scale(x), y = y, sig2 = 1)
}

# glmnet leaves the rest of a path out once the fit stops improving; here
# it computes every point of the grid, as coordinate descent does.
glmnet::glmnet.control(fdev = 0, devmax = 1)
sizes <- list(c(100, 200), c(1000, 2000), c(1000, 200), c(5000, 1000), c(5000, 10000))
rows <- list()
for (size in sizes[vapply(sizes, function(s) s[1] <= largest, TRUE)]) {
  p <- size[1]
  n <- size[2]
  d <- design(n, p, seed = p + n)
  reps <- if (p <= 100) 5 else if (p <= 1000) 3 else 1
  grid <- bridge_path(d$x, d$y, alpha = 1, sig2 = d$sig2, ntau = 100)$tau
  lambda <- d$sig2 / (n * grid)
  fits <- list()
  run <- list(
    glmnet = function() fits$glmnet <<- glmnet::glmnet(d$x, d$y, lambda = lambda,
                                                       standardize = FALSE),
    cd = function() fits$cd <<- bridge_path(d$x, d$y, tau = grid, alpha = 1, sig2 = d$sig2),
    cd_half = function() fits$half <<- bridge_path(d$x, d$y, alpha = 0.5, sig2 = d$sig2,
                                                   ntau = 100))
  t <- medians(run, reps)
  foldid <- sample(rep_len(1:10, n))
  cv <- if (p <= 1000) medians(list(
    cv.glmnet = function() glmnet::cv.glmnet(d$x, d$y, lambda = lambda, foldid = foldid,
                                             standardize = FALSE),
    cv = function() cv_bridge_path(d$x, d$y, tau = grid, alpha = 1, sig2 = d$sig2,
                                   foldid = foldid)), 1)
  theirs <- as.matrix(fits$glmnet$beta)
  ours <- fits$cd$beta
  err <- c(NA, NA)
  if (p <= 1000) {
    exact <- bridge_path(d$x, d$y, tau = grid, alpha = 1, sig2 = d$sig2, tol = 1e-15)$beta
    err <- c(max(abs(ours - exact)), max(abs(theirs - exact))) / max(abs(exact))
  }
  rows[[length(rows) + 1]] <- data.frame(
    P = p, N = n, glmnet_s = signif(t[["glmnet"]], 3), cd_s = signif(t[["cd"]], 3),
    `cd/glmnet` = round(t[["cd"]] / t[["glmnet"]], 2),
    `cd0.5/glmnet` = round(t[["cd_half"]] / t[["glmnet"]], 2),
    `sweeps/passes` = sprintf("%d / %d", sum(fits$cd$work), fits$glmnet$npasses),
    `sweeps0.5` = sum(fits$half$work),
    `cv/cv.glmnet` = if (is.null(cv)) NA else round(cv[["cv"]] / cv[["cv.glmnet"]], 2),
    err_cd = signif(err[1], 2), err_glmnet = signif(err[2], 2),
    check.names = FALSE)
  print(rows[[length(rows)]], row.names = FALSE)
}
cat("\nPath of 100 values of tau, one BLAS thread; medians of interleaved runs\n")
print(do.call(rbind, rows), row.names = FALSE)

# The logistic path on MASS::Pima.tr against glmnet's binomial path on the
# same grid (lambda = 1 / (N tau)), target <= 3, and the coefficients of
# both at a tight threshold.
if (requireNamespace("MASS", quietly = TRUE)) {
  pima <- MASS::Pima.tr
  x <- scale(as.matrix(pima[, 1:7]))
  y <- as.double(pima$type == "Yes")
  grid <- bridge_path(x, y, alpha = 1, family = binomial(), ntau = 100)$tau
  lambda <- 1 / (nrow(x) * grid)
  t <- medians(list(
    glmnet = function() glmnet::glmnet(x, y, family = "binomial", lambda = lambda,
                                       standardize = FALSE),
    cd = function() bridge_path(x, y, tau = grid, alpha = 1, family = binomial()),
    cd_half = function() bridge_path(x, y, alpha = 0.5, family = binomial(), ntau = 100)), 11)
  ours <- bridge_path(x, y, tau = grid, alpha = 1, family = binomial(), tol = 1e-16)
  theirs <- glmnet::glmnet(x, y, family = "binomial", lambda = lambda, standardize = FALSE,
                           thresh = 1e-16, maxit = 1e7)
  cat("\nLogistic path of 100 values of tau on MASS::Pima.tr\n")
  print(data.frame(glmnet_s = signif(t[["glmnet"]], 3), cd_s = signif(t[["cd"]], 3),
                   `cd/glmnet` = round(t[["cd"]] / t[["glmnet"]], 2),
                   `cd0.5/glmnet` = round(t[["cd_half"]] / t[["glmnet"]], 2),
                   max_coef_diff_1e16 = signif(max(abs(ours$beta * attr(x, "scaled:scale") -
                                                       as.matrix(theirs$beta))), 2),
                   check.names = FALSE), row.names = FALSE)
}

# Local minima for alpha < 1 on small designs: the lowest objective found
# from the least squares of every subset of the predictors (each polished
# by coordinate descent), against the mode of each solver at 11 values of
# tau across the path.
cat("\nalpha < 1: modes above the lowest minimum found (of 11 values of tau per row)\n")
setup_of <- function(d, alpha) {
  Tarnwick:::mode_setup(d$x, d$y, alpha, d$sig2, 1e8, 1e-12, 1e5, FALSE, TRUE, TRUE, FALSE,
                        solver = "cd")
}
lowest <- function(setup, tau) {
  P <- setup$P
  best <- Inf
  for (mask in seq_len(2^P - 1)) {
    keep <- bitwAnd(mask, 2^(seq_len(P) - 1)) > 0
    start <- numeric(P)
    start[keep] <- qr.solve(setup$X[, keep, drop = FALSE], setup$Y)
    fit <- Tarnwick:::run_cd(setup, tau, start = start, warn = FALSE)
    best <- min(best, fit$objective)
  }
  min(best, Tarnwick:::mode_objective(setup, numeric(P), tau))
}
small <- function(n, p, rho, seed) {
  set.seed(seed)
  x <- matrix(rnorm(n * p), n) * sqrt(1 - rho) + rnorm(n) * sqrt(rho)
  list(x = x, y = drop(x %*% c(2, -1, 1, rep(0, p - 3)) + rnorm(n, sd = 2)), sig2 = 4)
}
designs <- list(diabetes6 = list(x = as.matrix(diabetes[, 1:6]), y = diabetes$y, sig2 = 3000),
                `N = 30, P = 6` = small(30, 6, 0.6, 1), `N = 12, P = 8` = small(12, 8, 0.5, 2))
report <- list()
for (name in names(designs)) {
  d <- designs[[name]]
  for (alpha in c(0.5, 0.25)) {
    setup <- setup_of(d, alpha)
    taus <- bridge_path(d$x, d$y, alpha = alpha, sig2 = d$sig2, ntau = 13)$tau[2:12]
    above <- function(value, best) (value - best) / abs(best)
    gaps <- t(vapply(taus, function(tau) {
      best <- lowest(setup, tau)
      cd <- bridge_mode(d$x, d$y, tau = tau, alpha = alpha, sig2 = d$sig2)$objective
      em <- bridge_mode(d$x, d$y, tau = tau, alpha = alpha, sig2 = d$sig2, solver = "em")$objective
      c(cd = above(cd, best), em = above(em, best))
    }, c(cd = 0, em = 0)))
    report[[length(report) + 1]] <- data.frame(
      design = name, alpha = alpha, taus = length(taus),
      cd_local = sum(gaps[, "cd"] > 1e-5), em_local = sum(gaps[, "em"] > 1e-5),
      worst_cd = signif(max(gaps[, "cd"]), 2), worst_em = signif(max(gaps[, "em"]), 2))
  }
}
report <- do.call(rbind, report)
print(report, row.names = FALSE)
cat(sprintf("\nin all: coordinate descent %d, EM %d local minima of %d\n",
            sum(report$cd_local), sum(report$em_local), sum(report$taus)))
