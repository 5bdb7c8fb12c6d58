# The response families of the fits, as glm() takes them: a family object,
# a family function or its name.

# "gaussian" or "binomial" from what glm() takes as a family: a family
# object, a family function or its name. Other families and links are an
# error that names them.
family_name <- function(family) {
  if (is.character(family) && length(family) == 1L && !is.na(family) &&
      exists(family, envir = asNamespace("stats"), mode = "function")) {
    family <- get(family, envir = asNamespace("stats"), mode = "function")
  }
  if (is.function(family)) family <- tryCatch(family(), error = function(e) NULL)
  if (!inherits(family, "family") || !is.character(family$family) ||
      !is.character(family$link)) {
    fail("'family' must be a family such as gaussian() or binomial(), a family function or its name")
  }
  if (identical(family$family, "gaussian") && identical(family$link, "identity")) {
    return("gaussian")
  }
  if (identical(family$family, "binomial") && identical(family$link, "logit")) {
    return("binomial")
  }
  fail("family %s(link = \"%s\") is not supported: bridge_reg fits gaussian(link = \"identity\") and binomial(link = \"logit\")",
       family$family[1L], family$link[1L])
}

# Whether the arguments passed on in '...' ask for the binomial family.
binomial_requested <- function(...) {
  family <- list(...)[["family"]]
  !is.null(family) && family_name(family) == "binomial"
}

# Linear predictors on the scale of the response: probabilities for the
# binomial family, the predictors themselves for the gaussian.
inverse_link <- function(object, eta) {
  if (identical(object$family, "binomial")) stats::plogis(eta) else eta
}
