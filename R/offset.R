# Offsets: a known part of the linear predictor, as in lm(). The model is
# fitted to the response less the offset; fitted values and predictions add
# it back. A formula gives it by offset() terms and the 'offset' argument;
# the matrix interfaces by 'offset'.

# NULL, or a finite numeric vector with one value per observation.
check_offset <- function(offset, n) {
  if (is.null(offset)) return(NULL)
  if (!is.numeric(offset) || is.object(offset) || length(offset) != n ||
      (!is.null(dim(offset)) && length(dim(offset)) != 1L)) {
    fail("'offset' must be NULL or a numeric vector with one value per observation (%d)", n)
  }
  if (!all(is.finite(offset))) {
    fail("'offset' contains missing or infinite values")
  }
  if (max(abs(offset)) > 1e150) {
    fail("'offset' has values of size up to %.3g, whose squares overflow; rescale it",
         max(abs(offset)))
  }
  as.double(offset)
}

# The offset of the rows of x at which a fit predicts: the fit's own offset
# on the data of the fit; for new data of a formula fit, its offset() terms
# and the 'offset' argument of the call evaluated in 'newdata', as
# predict.lm() does; for new data of a matrix fit, 'offset' as given.
# Zeros when there is none.
prediction_offset <- function(object, newdata, offset, n) {
  if (missing(newdata) || is.null(newdata)) {
    if (!is.null(offset)) {
      fail("'offset' applies to 'newdata'; the fit's own offset is used on its data")
    }
    return(if (is.null(object$offset)) rep(0, n) else object$offset)
  }
  if (!is.null(object$terms)) {
    if (!is.null(offset)) {
      fail("'offset': the offset of a formula fit is computed from 'newdata' (its offset() terms and the call's 'offset')")
    }
    total <- 0
    if (!is.null(attr(object$terms, "offset"))) {
      terms <- stats::delete.response(object$terms)
      mf <- model_step(stats::model.frame(terms, newdata, na.action = stats::na.pass,
                                          xlev = object$xlevels),
                       "cannot build the model frame of 'newdata'")
      total <- total + stats::model.offset(mf)
    }
    if (!is.null(object$call$offset)) {
      total <- total + model_step(eval(object$call$offset, as.data.frame(newdata),
                                       environment(object$terms)),
                                  "cannot evaluate the 'offset' of the fit in 'newdata'")
    }
    return(check_new_offset(total, n))
  }
  if (is.null(object$offset)) {
    if (!is.null(offset)) fail("'offset': the fit has no offset")
    return(rep(0, n))
  }
  if (is.null(offset)) {
    fail("the fit has an offset: give the offset of the rows of 'newdata' in 'offset'")
  }
  check_new_offset(offset, n)
}

check_new_offset <- function(offset, n) {
  if (length(offset) == 1L && n != 1L) offset <- rep(offset, n)
  if (!is.numeric(offset) || length(offset) != n) {
    fail("the offset of 'newdata' must be numeric with one value per row (%d)", n)
  }
  as.double(offset)
}
