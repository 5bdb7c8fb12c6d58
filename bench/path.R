# Speed of the mode path by coordinate descent (bridge_path, solver "cd"),
# in one R process on one BLAS thread, against glmnet on the same grid of
# 100 values of tau (lambda = sigma^2 / (N tau)), for P = 100, 1000, 5000
# with N = 2P and N = P / 5: a correlated Gaussian design (every pair of
# predictors correlated 0.5), a tenth of the coefficients non-zero.
#   cd/glmnet        the lasso path (alpha = 1), target <= 2
#   cd@1e-6/glmnet   the same at tol = 1e-6, where the objective already comes
#                    closer to the optimum than glmnet's default does
#   cd0.5/glmnet     the alpha = 0.5 path against glmnet's lasso, target <= 4
#   em/glmnet        the EM path (solver "em") at P <= 1000; at P = 1000 timed
#                    on 3 of the 100 values and scaled to 100 (marked ~)
#   cv/cv.glmnet     cv_bridge_path against cv.glmnet, 10 folds, same folds
# and, as checks that both solved the same problem, the largest difference
# of the lasso coefficients, and the objective of coordinate descent over
# glmnet's, less 1, at its largest and smallest over the grid (negative:
# coordinate descent lower), at the default tolerance.
# Then, on a table of designs, how often coordinate descent and EM each
# reach the lower objective at the same tau for alpha = 0.5 and 0.25.
# Usage: Rscript bench/path.R [library where Tarnwick is installed] [largest P]
# Times are medians of interleaved repetitions; compare ratios, not seconds.
if (Sys.getenv("OPENBLAS_NUM_THREADS") != "1") {
  # The BLAS reads its thread count when it loads: run again with one.
  Sys.setenv(OPENBLAS_NUM_THREADS = "1", OMP_NUM_THREADS = "1")
  script <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))
  quit(status = system2(file.path(R.home("bin"), "Rscript"),
                        c(shQuote(script), commandArgs(TRUE))))
}
args <- commandArgs(trailingOnly = TRUE)
lib <- if (length(args) >= 1 && nzchar(args[[1]])) args[[1]] else NULL
largest <- if (length(args) >= 2) as.numeric(args[[2]]) else 5000
suppressPackageStartupMessages(library(Tarnwick, lib.loc = lib))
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

objective <- function(d, beta, intercept, tau, alpha = 1) {
  r <- d$y - sweep(d$x %*% beta, 2L, intercept, "+")
  colSums(r^2) / (2 * d$sig2) + colSums(abs(sweep(beta, 2L, tau, "/"))^alpha)
}

# glmnet leaves the rest of a path out once the fit stops improving; here
# it computes every point of the grid, as coordinate descent does.
glmnet::glmnet.control(fdev = 0, devmax = 1)
rows <- list()
for (p in c(100, 1000, 5000)[c(100, 1000, 5000) <= largest]) {
  for (n in c(2 * p, p / 5)) {
    d <- design(n, p, seed = p + n)
    reps <- if (p <= 100) 5 else if (p <= 1000) 3 else 1
    grid <- bridge_path(d$x, d$y, alpha = 1, sig2 = d$sig2, ntau = 100)$tau
    lambda <- d$sig2 / (n * grid)
    fits <- list()
    run <- list(
      glmnet = function() fits$glmnet <<- glmnet::glmnet(d$x, d$y, lambda = lambda,
                                                         standardize = FALSE),
      cd = function() fits$cd <<- bridge_path(d$x, d$y, tau = grid, alpha = 1, sig2 = d$sig2),
      cd_loose = function() fits$loose <<- bridge_path(d$x, d$y, tau = grid, alpha = 1,
                                                       sig2 = d$sig2, tol = 1e-6),
      cd_half = function() fits$half <<- suppressWarnings(
        bridge_path(d$x, d$y, alpha = 0.5, sig2 = d$sig2, ntau = 100)))
    t <- medians(run, reps)
    em <- NA
    em_note <- ""
    if (p <= 1000) {
      pick <- if (p <= 100) seq_along(grid) else c(25, 50, 75)
      em <- elapsed(function() bridge_path(d$x, d$y, tau = grid[pick], alpha = 1,
                                           sig2 = d$sig2, solver = "em"))
      em <- em * length(grid) / length(pick)
      if (length(pick) < length(grid)) em_note <- "~"
    }
    foldid <- sample(rep_len(1:10, n))
    cv <- medians(list(
      cv.glmnet = function() glmnet::cv.glmnet(d$x, d$y, lambda = lambda, foldid = foldid,
                                               standardize = FALSE),
      cv = function() cv_bridge_path(d$x, d$y, tau = grid, alpha = 1, sig2 = d$sig2,
                                     foldid = foldid)), 1)
    theirs <- as.matrix(fits$glmnet$beta)
    ours <- fits$cd$beta
    gap <- objective(d, ours, fits$cd$intercept, grid) /
      objective(d, theirs, fits$glmnet$a0, grid) - 1
    rows[[length(rows) + 1]] <- data.frame(
      P = p, N = n, glmnet_s = signif(t[["glmnet"]], 3), cd_s = signif(t[["cd"]], 3),
      `cd/glmnet` = round(t[["cd"]] / t[["glmnet"]], 2),
      `cd@1e-6/glmnet` = round(t[["cd_loose"]] / t[["glmnet"]], 2),
      `cd0.5/glmnet` = round(t[["cd_half"]] / t[["glmnet"]], 2),
      `em/glmnet` = if (is.na(em)) "-" else paste0(em_note, signif(em / t[["glmnet"]], 3)),
      `cv/cv.glmnet` = round(cv[["cv"]] / cv[["cv.glmnet"]], 2),
      max_coef_diff = signif(max(abs(ours - theirs)), 2),
      gap_max = signif(max(gap), 2), gap_min = signif(min(gap), 2),
      gap_max_1e6 = signif(max(objective(d, fits$loose$beta, fits$loose$intercept, grid) /
                               objective(d, theirs, fits$glmnet$a0, grid) - 1), 2),
      check.names = FALSE)
    print(rows[[length(rows)]], row.names = FALSE)
  }
}
cat("\nPath of 100 values of tau, one BLAS thread; medians of interleaved runs\n")
print(do.call(rbind, rows), row.names = FALSE)

# Which solver reaches the lower objective for alpha < 1, tau by tau.
cat("\nalpha < 1: the objective of coordinate descent against EM at the same tau\n")
designs <- list(diabetes = list(x = as.matrix(diabetes[, -11]), y = diabetes$y, sig2 = 3000),
                `N = 2P` = design(200, 100, 1), `P > N` = design(40, 100, 2))
report <- list()
for (name in names(designs)) {
  d <- designs[[name]]
  for (alpha in c(0.5, 0.25)) {
    cd <- bridge_path(d$x, d$y, alpha = alpha, sig2 = d$sig2, ntau = 20, tol = 1e-12,
                      max_iter = 1e5)
    em <- bridge_path(d$x, d$y, alpha = alpha, sig2 = d$sig2, tau = cd$tau, solver = "em",
                      tol = 1e-10, max_iter = 10000)
    close <- abs(cd$objective - em$objective) <= 1e-8 * abs(em$objective)
    report[[length(report) + 1]] <- data.frame(
      design = name, alpha = alpha, taus = length(cd$tau),
      cd_lower = sum(cd$objective < em$objective & !close),
      em_lower = sum(em$objective < cd$objective & !close), tied = sum(close),
      largest_gain_cd = signif(max((em$objective - cd$objective) / em$objective), 2),
      largest_gain_em = signif(max((cd$objective - em$objective) / cd$objective), 2))
  }
}
print(do.call(rbind, report), row.names = FALSE)
