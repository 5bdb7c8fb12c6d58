# The names under which a fit reports its parameters.

# Names of the scalar parameters that were sampled, in a fixed order.
sampled_scalars <- function(object) {
  names <- intersect(c("sig2", "tau", "alpha"), names(object$draws))
  names[vapply(names, function(name) is.null(object$fixed[[name]]), TRUE)]
}

# The names of the parameters of as.array(): the intercept, the
# coefficients and the sampled scalars, unique even when predictors are
# named like a parameter or like one another. The parameters keep their own
# names; a predictor's name that clashes gets a suffix (make.unique). The
# draws themselves are found by position, never by these names.
parameter_names <- function(x) {
  reserved <- c(if (x$intercept) "(Intercept)", sampled_scalars(x))
  coefs <- make.unique(c(reserved, x$coef_names))[length(reserved) + seq_along(x$coef_names)]
  c(if (x$intercept) "(Intercept)", coefs, sampled_scalars(x))
}

coefficient_names <- function(x) {
  parameter_names(x)[x$intercept + seq_along(x$coef_names)]
}

