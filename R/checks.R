# Argument checks shared by the exported functions. Every check stops with a
# message that names the argument, and runs before anything reaches compiled
# code: the entries trust every count and length they are given.

# The largest element count of an array that the entries index with a 32-bit
# int.
max_elements <- .Machine$integer.max

fail <- function(...) stop(sprintf(...), call. = FALSE)

is_number <- function(x) {
  is.numeric(x) && !is.object(x) && length(x) == 1L && !is.na(x)
}

# A whole number in [lower, 2^31 - 1], returned as an integer.
check_count <- function(x, name, lower = 0) {
  if (!is_number(x)) {
    fail("'%s' must be a single number", name)
  }
  if (!is.finite(x) || x != round(x)) {
    fail("'%s' must be a whole number, not %s", name, format(x))
  }
  if (x < lower) {
    fail("'%s' must be at least %d, not %s", name, lower, format(x))
  }
  if (x > max_elements) {
    fail("'%s' = %s is larger than 2^31 - 1", name, format(x))
  }
  as.integer(x)
}

# A single finite number, optionally > 0 or >= 0.
check_real <- function(x, name, positive = FALSE, nonnegative = FALSE) {
  if (!is_number(x) || !is.finite(x)) {
    fail("'%s' must be a single finite number", name)
  }
  if (positive && x <= 0) {
    fail("'%s' must be positive, not %s", name, format(x))
  }
  if (nonnegative && x < 0) {
    fail("'%s' must not be negative, not %s", name, format(x))
  }
  as.double(x)
}

# One of the character strings `choices`, matched partially as match.arg()
# does (the whole vector of choices, the default, gives the first); anything
# else is an error that names the argument and the choices.
check_choice <- function(x, choices, name) {
  if (identical(x, choices)) return(choices[1L])
  i <- if (is.character(x) && length(x) == 1L && !is.na(x)) pmatch(x, choices)
  if (length(i) == 0L || is.na(i)) {
    fail("'%s' must be one of %s%s", name, paste0('"', choices, '"', collapse = ", "),
         if (is.character(x) && length(x) == 1L) sprintf(", not \"%s\"", x) else "")
  }
  choices[i]
}

# Runs a model-frame step of a formula interface, reporting its error as
# the package's own, with what was being built.
model_step <- function(expr, what) {
  tryCatch(expr, error = function(e) fail("%s: %s", what, conditionMessage(e)))
}

# Runs a compiled entry: a failure of its own computation (an error of
# class "tarnwick_entry_error") is reported as "<what> stopped early:
# <message>". R's own conditions that reached the entry through its poll (a
# time limit, an interrupt) pass on as they were.
entry_step <- function(expr, what) {
  tryCatch(expr, tarnwick_entry_error = function(e) {
    fail("%s stopped early: %s", what, conditionMessage(e))
  })
}

check_flag <- function(x, name) {
  if (!is.logical(x) || length(x) != 1L || is.na(x)) {
    fail("'%s' must be TRUE or FALSE", name)
  }
  x
}

# A value held fixed, or NULL when it is sampled. The entries read a value
# > 0 as fixed and anything else as sampled, so a sampled value is sent as 0.
check_fixed <- function(x, name, upper = Inf) {
  if (is.null(x)) {
    return(0)
  }
  if (!is_number(x) || !is.finite(x)) {
    fail("'%s' must be NULL (sampled) or a single finite number (fixed)", name)
  }
  if (x <= 0 || x > upper) {
    range <- if (is.finite(upper)) sprintf("in (0, %s]", format(upper)) else "positive"
    fail("a fixed '%s' must be %s, not %s", name, range, format(x))
  }
  as.double(x)
}

# The data: a numeric design with at least one column and a numeric response
# of the same length, finite, without missing values, at least two
# observations, and small enough for the entries' 32-bit extents. With
# 'scan_x' FALSE the values of x are left to standardise(), which reads
# them for its column moments anyway (missing values are checked here).
check_xy <- function(x, y, scan_x = TRUE) {
  if (is.data.frame(x)) {
    numeric_cols <- vapply(x, function(col) is.numeric(col) && !is.object(col), TRUE)
    if (!all(numeric_cols)) {
      fail("'x' must be numeric; column '%s' is not (use the formula interface for factors)",
           names(x)[!numeric_cols][1])
    }
    x <- as.matrix(x)
  }
  if (is.numeric(x) && is.null(dim(x))) {
    x <- matrix(x, ncol = 1L)
  }
  if (!is.matrix(x) || !is.numeric(x)) {
    fail("'x' must be a numeric matrix or data frame")
  }
  if (is.data.frame(y) || (is.matrix(y) && ncol(y) == 1L)) {
    y <- y[, 1L, drop = TRUE]
  }
  if (!is.numeric(y) || is.object(y) || !is.null(dim(y))) {
    fail("'y' must be a numeric vector")
  }
  if (ncol(x) < 1L) {
    fail("'x' must have at least one column")
  }
  if (nrow(x) != length(y)) {
    fail("'x' has %d rows but 'y' has %d values", nrow(x), length(y))
  }
  if (length(y) < 2L) {
    fail("at least 2 observations are needed; 'y' has %d", length(y))
  }
  if (anyNA(x)) {
    fail("'x' contains missing values; remove them, or use the formula interface with 'na.action'")
  }
  if (anyNA(y)) {
    fail("'y' contains missing values; remove them, or use the formula interface with 'na.action'")
  }
  # One pass over each without a temporary copy.
  if (scan_x) {
    scan <- .Call("design_scan_call", x, PACKAGE = "Tarnwick")
    check_values("x", scan[1L] != 0, scan[2L])
  }
  scan <- .Call("design_scan_call", y, PACKAGE = "Tarnwick")
  check_values("y", scan[1L] != 0, scan[2L])
  if (as.double(nrow(x)) * ncol(x) > max_elements) {
    fail("'x' has %.0f elements, more than 2^31 - 1", as.double(nrow(x)) * ncol(x))
  }
  # Columns without a name (all, or some: NA or "") are named by position.
  names <- colnames(x)
  if (is.null(names)) names <- rep(NA_character_, ncol(x))
  nameless <- is.na(names) | names == ""
  names[nameless] <- paste0("x", which(nameless))
  # Either change copies x: only when needed.
  if (!identical(colnames(x), names)) colnames(x) <- names
  if (!is.double(x)) storage.mode(x) <- "double"
  list(x = x, y = as.double(y))
}

# The values of 'name' from a scan: none infinite, and none so large that
# its square overflows (every draw would then be infinite or NaN).
check_values <- function(name, infinite, largest) {
  if (infinite) fail("'%s' contains infinite values", name)
  if (largest > 1e150) {
    fail("'%s' has values of size up to %.3g, whose squares overflow; rescale it", name, largest)
  }
}

# Centres y and the columns of x (with an intercept) and scales the columns
# to unit standard deviation (when standardising), so that the model the
# entries see has no intercept and comparable coefficients. Without an
# intercept nothing is centred and the scale is the root mean square. With
# 'rotate' (and an intercept) the centred data are also rotated off the
# constant direction in the same pass (see reflection_shift()), N - 1 rows.
standardise <- function(x, y, standardize, intercept, rotate = FALSE) {
  n <- nrow(x)
  # The column means, sums of squares about them and largest sizes in one
  # pass, and then the one standardised (and rotated) copy of x.
  moments <- .Call("column_moments_call", x, intercept, PACKAGE = "Tarnwick")
  check_values("x", any(moments$magnitude == Inf), max(moments$magnitude))
  x_center <- moments$center
  y_center <- if (intercept) mean(y) else 0
  x_scale <- rep(1, ncol(x))
  if (standardize) {
    x_scale <- sqrt(moments$sumsq / (n - 1))
    flat <- x_scale <= sqrt(.Machine$double.eps) * moments$magnitude | x_scale == 0
    if (any(flat)) {
      j <- which(flat)[1L]
      if (intercept && any(x[, j] != x[1L, j])) {
        fail("'x' column '%s' varies too little for its size to be standardised (sd %.3g against values as large as %.3g, as Unix times within minutes); centre it first (subtract its first value or its mean)",
             colnames(x)[j], x_scale[j], moments$magnitude[j])
      }
      fail("'x' column '%s' is %s and cannot be standardised; drop it or set standardize = FALSE",
           colnames(x)[j], if (intercept) "constant" else "zero")
    }
  }
  shift <- if (rotate && intercept) reflection_shift(n)
  xc <- .Call("scale_columns_call", x, x_center, x_scale, shift, PACKAGE = "Tarnwick")
  yc <- y - y_center
  if (!is.null(shift)) yc <- reflect_centred(yc, shift)
  names(x_center) <- names(x_scale) <- colnames(x)
  list(x = xc, y = yc, x_center = x_center, x_scale = x_scale,
       y_center = y_center)
}

# Puts coefficients fitted on the standardised design back on the original
# scale: beta (one row per draw, one column per predictor) divided by the
# scales, and the intercept of every draw.
original_scale <- function(beta, design) {
  beta <- sweep(beta, 2L, design$x_scale, "/")
  intercept <- design$y_center - drop(beta %*% design$x_center)
  list(beta = beta, intercept = intercept)
}

# The default methods take no arguments beyond their own: anything else
# in ... is named in an error.
reject_unknown <- function(...) {
  n <- ...length()
  if (n > 0L) {
    extra <- names(list(...))
    if (is.null(extra)) extra <- character(n)
    extra[extra == ""] <- "(unnamed)"
    if ("weights" %in% extra) reject_weights()
    fail("unknown argument%s: %s", if (length(extra) > 1L) "s" else "",
         paste(extra, collapse = ", "))
  }
}
