# Separation of a binomial response: a direction b of the predictors (with
# the intercept when the fit has one) along which x_i'b >= 0 for every row
# whose trials all succeeded, x_i'b <= 0 for every row whose trials all
# failed and x_i'b = 0 for every row with both outcomes, with x_i'b != 0 in
# some row. Along b the likelihood rises for ever: the bridge prior holds
# the coefficients back, a flat intercept does not, and the chain drifts.
# The separation is complete when every row of one outcome has x_i'b != 0,
# quasi-complete otherwise.
#
# Such a b exists exactly when the linear program
#   minimise sum_j |b_j| over the predictors (the intercept is free)
#   subject to  s_i x_i'b >= 0 (s_i = +1 or -1 for a row of one outcome),
#   x_i'b = 0 (rows of both outcomes), sum_i s_i x_i'b >= 1
# is feasible; its solution is a sparse separating direction, whose
# predictors are the ones named. The separation is complete when, with no
# row of both outcomes, max t subject to s_i x_i'b >= t, |b_j| <= 1 is
# positive. Each b is split as b+ - b- for the solver, and the columns are
# scaled to a largest absolute value of 1 so that one tolerance serves
# every design.

# Warns, before any draw, when the response is separated, naming the
# predictors of a separating direction. Designs of more than `max_cells`
# values are not checked (the program grows with N P).
warn_separation <- function(x, successes, trials, intercept, max_cells = 2e6) {
  found <- find_separation(x, successes, trials, intercept, max_cells)
  if (is.null(found) || length(found$predictors) == 0L) return(invisible(NULL))
  several <- length(found$predictors) > 1L
  warning(sprintf("the response is %s separated by %s: the likelihood rises without bound along %s, so the chain drifts as far as the prior lets it%s; consider removing or combining %s",
                  if (found$complete) "completely" else "quasi-completely",
                  paste(found$predictors, collapse = ", "),
                  if (several) "a combination of them" else "it",
                  if (intercept) ", and under the flat prior of the intercept the posterior may be improper" else "",
                  if (several) "these predictors" else "this predictor"),
          call. = FALSE)
  invisible(found)
}

# The separating direction (named predictors, and whether the separation is
# complete), or NULL when there is none or the design is too large to check.
find_separation <- function(x, successes, trials, intercept, max_cells = 2e6) {
  x <- as.matrix(x)
  if (is.null(colnames(x))) colnames(x) <- paste0("x", seq_len(ncol(x)))
  if (intercept) x <- cbind("(Intercept)" = 1, x)
  used <- trials > 0
  x <- x[used, , drop = FALSE]
  if (nrow(x) == 0L || ncol(x) == 0L || nrow(x) * ncol(x) > max_cells) return(NULL)
  size <- apply(abs(x), 2L, max)
  size[size == 0] <- 1
  x <- sweep(x, 2L, size, "/")
  s <- ifelse(successes[used] == trials[used], 1, ifelse(successes[used] == 0, -1, 0))
  signed <- s != 0
  if (!any(signed)) return(NULL)
  p <- ncol(x)
  slope <- colnames(x) != "(Intercept)"
  split <- cbind(x, -x)
  one_outcome <- split[signed, , drop = FALSE] * s[signed]
  mixed <- split[!signed, , drop = FALSE]
  sparse <- lpSolve::lp("min", objective.in = rep(as.numeric(slope), 2L),
                        const.mat = rbind(one_outcome, mixed, colSums(one_outcome)),
                        const.dir = c(rep(">=", nrow(one_outcome)), rep("=", nrow(mixed)), ">="),
                        const.rhs = c(rep(0, nrow(x)), 1))
  if (sparse$status != 0L) return(NULL)
  b <- sparse$solution[seq_len(p)] - sparse$solution[p + seq_len(p)]
  involved <- slope & abs(b) > 1e-7 * max(abs(b[slope]), 0)
  complete <- FALSE
  if (!any(!signed)) {
    # Variables b+, b- and t: maximise t with s_i x_i'b - t >= 0.
    margin <- lpSolve::lp("max", objective.in = c(rep(0, 2L * p), 1),
                          const.mat = rbind(cbind(one_outcome, -1), diag(2L * p + 1L)),
                          const.dir = c(rep(">=", nrow(one_outcome)), rep("<=", 2L * p + 1L)),
                          const.rhs = c(rep(0, nrow(one_outcome)), rep(1, 2L * p + 1L)))
    complete <- margin$status == 0L && margin$objval > 1e-9
  }
  list(predictors = colnames(x)[involved], direction = stats::setNames(b / size, colnames(x)),
       complete = complete)
}
