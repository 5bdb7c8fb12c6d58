# Accumulation of the statistics over blocks of rows, in one pass.
#
# Every block is a numeric matrix z with the predictors first and the
# response last. The sums are taken about a fixed reference c, the means of
# the first block: s1 = sum (z - c) and s2 = sum (z - c)(z - c)'. The
# differences z - c are exact where the columns have large means (1e9 with
# sd 1, say), and so are the sums, whatever the order of the rows; the
# means and co-moments follow at the end as c + s1 / n and
# s2 - s1 s1' / n, whose correction is small because c is near the means.
#
# The same pass sums the residuals of the least-squares fits (with and
# without intercept) at coefficients b0 from the first block: their sum of
# squares is quadratic in b, so its minimum follows from the sums at any b0
# near the fit (see rss_minimum()), and no second pass over the rows is
# needed. A first block too small to give b0 is held until the rows held
# make X'X non-singular.

# An empty accumulator for the columns 'names' (predictors, response last).
new_accumulator <- function(names) {
  list(names = names, n = 0, reference = NULL, s1 = NULL, s2 = NULL, max = NULL,
       b0 = NULL, held = NULL, residual = NULL)
}

# Adds the rows of z, a checked numeric matrix (finite, no missing values).
accumulate <- function(acc, z) {
  if (nrow(z) == 0L) return(acc)
  if (is.null(acc$b0)) {
    held <- if (is.null(acc$held)) z else rbind(acc$held, z)
    b0 <- start_coefficients(held)
    # Rows are held until they give b0; past a size where the design looks
    # singular for good, the residual sums are left out.
    if (is.null(b0) && nrow(held) * ncol(held) < 2^22) {
      acc$held <- held
      return(acc)
    }
    acc$held <- NULL
    acc$b0 <- if (is.null(b0)) FALSE else b0
    acc$reference <- colMeans(held)
    K <- ncol(held)
    acc$s1 <- numeric(K)
    acc$s2 <- matrix(0, K, K)
    acc$max <- numeric(K)
    z <- held
  }
  rows <- max(1024L, 2^21 %/% ncol(z))
  if (nrow(z) <= rows) return(add_block(acc, z))
  for (first in seq(1L, nrow(z), by = rows)) {
    acc <- add_block(acc, z[first:min(nrow(z), first + rows - 1L), , drop = FALSE])
  }
  acc
}

# Least-squares coefficients of a block, for the residual sums: NULL when
# its X'X is singular.
start_coefficients <- function(z) {
  K <- ncol(z)
  if (nrow(z) < K) return(NULL)
  y <- z - rep(colMeans(z), each = nrow(z))
  C <- crossprod(y) - tcrossprod(colSums(y)) / nrow(z)
  scaled_solve(C[-K, -K, drop = FALSE], C[-K, K])
}

add_block <- function(acc, z) {
  K <- ncol(z)
  y <- z - rep(acc$reference, each = nrow(z))
  acc$n <- acc$n + nrow(z)
  acc$s1 <- acc$s1 + colSums(y)
  acc$s2 <- acc$s2 + crossprod(y)
  # max() and min() of a column are several times faster than range().
  acc$max <- pmax(acc$max, vapply(seq_len(K), function(j) {
    column <- z[, j]
    max(max(column), -min(column))
  }, 0))
  if (is.numeric(acc$b0)) {
    # Residuals at b0 about the reference; their sums are moved to the
    # exact means at the end.
    r <- y %*% c(-acc$b0, 1)
    sums <- c(sum(r), sum(r^2), crossprod(y, r)[-K])
    acc$residual <- if (is.null(acc$residual)) sums else acc$residual + sums
  }
  acc
}

# The statistics object of an accumulator (rows still held are added
# first); 'dropped' counts the rows left out for missing values.
finish_accumulator <- function(acc, dropped = 0) {
  if (!is.null(acc$held)) {
    held <- acc$held
    acc$held <- NULL
    acc$b0 <- start_coefficients(held)
    if (is.null(acc$b0)) acc$b0 <- FALSE
    acc$reference <- colMeans(held)
    K <- ncol(held)
    acc$s1 <- numeric(K)
    acc$s2 <- matrix(0, K, K)
    acc$max <- numeric(K)
    acc <- add_block(acc, held)
  }
  n <- acc$n
  if (n < 2) fail("at least 2 observations are needed; there are %.0f", n)
  shift <- acc$s1 / n
  moments <- list(n = n, mean = acc$reference + shift,
                  comoment = acc$s2 - tcrossprod(acc$s1) / n, max = acc$max)
  ss <- suffstat_from_moments(moments, acc$names[-length(acc$names)])
  ss$dropped <- dropped
  ss$centre <- list(reference = acc$reference, shift = shift)
  if (is.numeric(acc$b0)) ss <- with_residuals(ss, residual_sums(acc$residual, acc$s1, n))
  ss
}

# The sums of an accumulator's residual pass in the form with_residuals()
# takes. The residual was formed about the reference, so it is off by its
# mean; the sums about the exact means are sum r^2 - (sum r)^2 / n and, for
# each column, sum (x - c) r minus (sum (x - c)) (sum r) / n.
residual_sums <- function(sums, s1, n) {
  P <- length(s1) - 1L
  r1 <- sums[[1L]]
  c(sums[[2L]] - r1^2 / n, sums[2L + seq_len(P)] - s1[seq_len(P)] * r1 / n)
}
