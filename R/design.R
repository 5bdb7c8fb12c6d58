# The formula and matrix interfaces meet here: both end in a numeric design
# x, a response y and what predict() needs to build a design for new data.

# The model frame of a formula call, as lm() builds it.
formula_frame <- function(call, env) {
  if (!inherits(eval(call$formula, env), "formula")) {
    fail("'formula' must be a formula")
  }
  keep <- match(c("formula", "data", "subset", "na.action", "offset"), names(call), 0L)
  mf <- call[c(1L, keep)]
  mf$drop.unused.levels <- TRUE
  mf[[1L]] <- quote(stats::model.frame)
  model_step(eval(mf, env), "cannot build the model frame of 'formula'")
}

# Builds the design of a formula call. 'call' is the caller's matched call;
# its formula, data, subset and na.action go to model.frame() as lm() does,
# its contrasts to model.matrix().
# 'family' is the family object that reads the response (the linear
# model's when NULL). The result is checked once here (class
# "formula_rows"): bridge_reg.default() takes it as 'x' without checking
# it again. 'scan_x' as for check_xy().
formula_design <- function(call, env, family = NULL, scan_x = TRUE) {
  mf <- formula_frame(call, env)
  terms <- attr(mf, "terms")
  y <- stats::model.response(mf, "any")
  if (is.null(y)) {
    fail("'formula' needs a response on its left-hand side")
  }
  what <- "the response of 'formula'"
  if (is.null(family)) family <- bridge_family_gaussian()
  # A binomial response comes as cbind(successes, failures), the form
  # that the default method takes as well.
  response <- family$response(y, what)
  if (!is.numeric(response$y) || is.object(response$y)) fail("%s must be numeric", what)
  mm <- predictor_matrix(terms, mf, eval(call$contrasts, env))
  if (ncol(mm$x) == 0L) {
    fail("'formula' has no predictors: the bridge prior is on coefficients, so give at least one (the mean alone is lm(y ~ 1))")
  }
  checked <- check_xy(mm$x, response$y, scan_x)
  structure(list(x = checked$x, y = checked$y, response = response,
                 intercept = attr(terms, "intercept") == 1L, terms = terms,
                 offset = stats::model.offset(mf),
                 xlevels = stats::.getXlevels(terms, mf),
                 contrasts = mm$contrasts,
                 na.action = attr(mf, "na.action")),
            class = "formula_rows")
}

# The columns of the model matrix of the predictors, without the
# intercept's: found by the matrix's "assign" attribute, so that a
# predictor that happens to be named "(Intercept)" stays. When every
# predictor is numeric the intercept does not change the other columns
# (only factors are coded against it), and the matrix is built without it
# rather than built and copied without it.
predictor_matrix <- function(terms, mf, contrasts = NULL, what = "'formula'") {
  predictors <- rownames(attr(terms, "factors"))
  classes <- attr(terms, "dataClasses")[predictors]
  # (terms made without a model frame carry no classes: kept as they are)
  numeric <- length(predictors) > 0L && length(classes) == length(predictors) &&
    !anyNA(classes) && all(classes == "numeric" | grepl("^nmatrix", classes))
  if (attr(terms, "intercept") == 1L && numeric) attr(terms, "intercept") <- 0L
  mm <- model_step(stats::model.matrix(terms, mf, contrasts.arg = contrasts),
                   sprintf("cannot build the design of %s", what))
  contrasts <- attr(mm, "contrasts")
  keep <- attr(mm, "assign") != 0L
  if (!all(keep)) return(list(x = mm[, keep, drop = FALSE], contrasts = contrasts))
  attr(mm, "assign") <- attr(mm, "contrasts") <- NULL
  list(x = mm, contrasts = contrasts)
}

# The data of the matrix interfaces: rows, or sufficient statistics
# (R/suffstat_fit.R), or the rows of a formula, checked already. y_fit is
# the response the model is fitted to: y less the offset. 'scan_x' as for
# check_xy().
matrix_design <- function(x, y, intercept, offset = NULL, scan_x = TRUE) {
  if (inherits(x, "bridge_suffstat")) {
    if (!is.null(offset)) {
      fail("'offset' needs the rows of the data; form the sufficient statistics of the response less the offset instead")
    }
    return(suffstat_data(x, y, intercept))
  }
  checked <- if (inherits(x, "formula_rows")) x[c("x", "y", "response")] else check_xy(x, y, scan_x)
  offset <- check_offset(offset, length(checked$y))
  c(checked, list(intercept = check_flag(intercept, "intercept"), offset = offset,
                  y_fit = if (is.null(offset)) checked$y else checked$y - offset,
                  N = nrow(checked$x), P = ncol(checked$x), names = colnames(checked$x)))
}

# The design of new data for a fitted object: through the terms of a
# formula fit, or as a matrix with the fitted columns.
new_design <- function(object, newdata) {
  if (!is.null(object$terms)) {
    terms <- stats::delete.response(object$terms)
    mf <- model_step(stats::model.frame(terms, newdata, na.action = stats::na.pass,
                                        xlev = object$xlevels),
                     "cannot build the model frame of 'newdata'")
    # a variable of another type (say character for numeric) is named, as
    # lm's predict() does, rather than showing as a column-count mismatch
    classes <- attr(terms, "dataClasses")
    if (!is.null(classes)) {
      model_step(stats::.checkMFClasses(classes, mf), "'newdata' does not match the fit")
    }
    x <- predictor_matrix(terms, mf, object$contrasts, "'newdata'")$x
  } else {
    x <- newdata
    # Columns are matched by name when the fit's names tell them apart, as
    # predict.lm does: columns the model does not use (a text column of a
    # row read from a table, say) are left aside before anything is checked.
    by_name <- !is.null(colnames(x)) && !anyDuplicated(object$coef_names) &&
      all(object$coef_names %in% colnames(x))
    if (by_name && is.data.frame(x)) x <- x[object$coef_names]
    if (is.data.frame(x)) {
      numeric_cols <- vapply(x, function(col) is.numeric(col) && !is.object(col), TRUE)
      if (!all(numeric_cols)) {
        fail("'newdata' must be numeric; column '%s' is not", names(x)[!numeric_cols][1L])
      }
      x <- as.matrix(x)
    }
    if (is.numeric(x) && is.null(dim(x))) x <- matrix(x, nrow = 1L)
    if (!is.matrix(x) || !is.numeric(x)) {
      fail("'newdata' must be a numeric matrix or data frame")
    }
    # Duplicated names leave only their position.
    if (by_name) x <- x[, object$coef_names, drop = FALSE]
  }
  if (ncol(x) != length(object$coef_names)) {
    fail("'newdata' has %d columns but the model has %d predictors",
         ncol(x), length(object$coef_names))
  }
  x
}

# Arguments of lm() that the formula methods refuse: 'intercept', which
# the formula says, and 'weights', which no fit takes. Read by name before
# '...' is evaluated, so that weights = w, w a column of 'data', is refused
# as such rather than as an object not found.
reject_formula_arguments <- function(...) {
  given <- names(substitute(list(...)))
  if ("intercept" %in% given) {
    fail("'intercept': with a formula the intercept follows the formula (write y ~ x - 1 to leave it out)")
  }
  if ("weights" %in% given) reject_weights()
}

reject_weights <- function() {
  fail("'weights' are not taken: every observation counts once; give binomial trials as the response cbind(successes, failures), or repeat a row as many times as it should count")
}
