# The statistics object from the moments of the columns, its checks, and
# the merge of several statistics objects into those of their union.

# The statistics object from the moments of (predictors, response), the
# response last.
suffstat_from_moments <- function(moments, predictors) {
  K <- length(moments$mean)
  P <- K - 1L
  n <- moments$n
  if (n < 2) fail("at least 2 observations are needed; there are %.0f", n)
  names <- c(predictors, "response")
  if (any(moments$max > 1e150)) {
    j <- which(moments$max > 1e150)[1L]
    fail("column '%s' has values of size up to %.3g, whose squares overflow; rescale it",
         names[j], moments$max[j])
  }
  tiny <- moments$max > 0 & moments$max < 1e-150
  if (any(tiny)) {
    j <- which(tiny)[1L]
    fail("column '%s' has values no larger than %.3g, whose squares underflow; rescale it",
         names[j], moments$max[j])
  }
  C <- moments$comoment
  if (!all(is.finite(C))) {
    fail("the sums of products are not finite: the columns hold infinite values or overflow")
  }
  C <- (C + t(C)) / 2
  xx <- C[seq_len(P), seq_len(P), drop = FALSE]
  dimnames(xx) <- list(predictors, predictors)
  structure(list(
    n = n,
    x_mean = stats::setNames(moments$mean[seq_len(P)], predictors),
    y_mean = moments$mean[[K]],
    xx = xx,
    xy = stats::setNames(C[seq_len(P), K], predictors),
    yy = C[K, K],
    x_sd = stats::setNames(sqrt(diag(xx) / (n - 1)), predictors),
    x_max = stats::setNames(moments$max[seq_len(P)], predictors),
    y_max = moments$max[[K]],
    intercept = TRUE,
    coef_names = predictors), class = "bridge_suffstat")
}

# The statistics of the union of the rows of several statistics objects
# (of the same columns): their sums are moved to the reference of the
# first, exactly where the means are large, and added; the residual sums
# of squares follow from theirs (merged_rss()).
merge_suffstat <- function(parts) {
  first <- parts[[1L]]
  names <- names(first$x_mean)
  for (part in parts[-1L]) {
    if (!identical(names(part$x_mean), names)) {
      fail("the summaries to merge have different predictors: '%s' and '%s'",
           paste(names, collapse = "', '"), paste(names(part$x_mean), collapse = "', '"))
    }
  }
  if (length(parts) == 1L) return(first)
  # Statistics without their reference (made by an older version) stand
  # at their means.
  parts <- lapply(parts, function(part) {
    if (is.null(part$centre)) {
      part$centre <- list(reference = c(part$x_mean, part$y_mean), shift = 0)
    }
    part
  })
  first <- parts[[1L]]
  reference <- first$centre$reference
  K <- length(reference)
  n <- 0
  s1 <- numeric(K)
  s2 <- matrix(0, K, K)
  big <- numeric(K)
  for (part in parts) {
    d <- (part$centre$reference - reference) + part$centre$shift
    C <- rbind(cbind(part$xx, part$xy), c(part$xy, part$yy))
    n <- n + part$n
    s1 <- s1 + part$n * d
    s2 <- s2 + C + part$n * tcrossprod(d)
    big <- pmax(big, c(part$x_max, part$y_max))
  }
  shift <- s1 / n
  ss <- suffstat_from_moments(list(n = n, mean = reference + shift,
                                   comoment = s2 - tcrossprod(s1) / n, max = big), names)
  ss$centre <- list(reference = reference, shift = shift)
  ss$dropped <- sum(vapply(parts, function(p) if (is.null(p$dropped)) 0 else p$dropped, 0))
  ss$rss <- merged_rss(parts, ss)
  for (name in c("intercept", "terms", "xlevels", "contrasts")) ss[[name]] <- first[[name]]
  ss
}

# The predictor columns and then the response of one chunk, as a numeric
# matrix, checked.
chunk_columns <- function(chunk, response, predictors, k) {
  if (!is.data.frame(chunk) && !is.matrix(chunk)) {
    fail("chunk %d is neither a data frame nor a matrix", k)
  }
  columns <- c(predictors, response)
  duplicated_names <- intersect(colnames(chunk)[duplicated(colnames(chunk))], columns)
  if (length(duplicated_names)) {
    fail("chunk %d has more than one column named '%s'", k, duplicated_names[1L])
  }
  absent <- setdiff(columns, colnames(chunk))
  if (length(absent)) fail("chunk %d has no column '%s'", k, absent[1L])
  if (length(predictors) < 1L) fail("there are no predictor columns besides '%s'", response)
  if (is.data.frame(chunk)) {
    # Column by column, so that a data.table is read without a copy.
    z <- lapply(columns, function(name) chunk[[name]])
    numeric <- vapply(z, function(col) is.numeric(col) && !is.object(col), TRUE)
    if (!all(numeric)) {
      fail("column '%s' of chunk %d is not numeric", columns[!numeric][1L], k)
    }
    rows <- length(z[[1L]])
    z <- unlist(z, use.names = FALSE)
    dim(z) <- c(rows, length(columns))
  } else {
    z <- chunk[, columns, drop = FALSE]
    dimnames(z) <- NULL
  }
  if (!is.numeric(z)) fail("chunk %d is not numeric", k)
  storage.mode(z) <- "double"
  if (anyNA(z)) fail("chunk %d contains missing values", k)
  # Without missing values the sum is finite unless a value is infinite
  # (values large enough to overflow it are refused later), and it makes
  # no logical copy of the chunk.
  if (!is.finite(sum(z))) fail("chunk %d contains infinite values", k)
  z
}
