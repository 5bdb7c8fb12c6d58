# The response families of the fits. A family object says everything that
# differs between likelihoods in R: which glm() families it answers to, how
# its response is read and checked, how the design is centred and checked
# for it, which scalars it reports, which sampler runs it, how its
# intercept is drawn, how its observations are predicted and its inverse
# link. A new likelihood is one file that defines a function
# bridge_family_<name>() returning such an object (see family_gaussian.R);
# the fit pipeline (fit_chains.R) and the methods find it from here.

# The family objects of the package, one per bridge_family_<name>().
bridge_families <- function() {
  env <- environment(bridge_families)
  makers <- ls(env, pattern = "^bridge_family_[a-z0-9_]+$")
  lapply(makers, function(name) get(name, envir = env, mode = "function")())
}

# The family object of what glm() takes as a family: a family object, a
# family function or its name. Other families and links are an error that
# names them.
resolve_family <- function(family) {
  if (is.character(family) && length(family) == 1L && !is.na(family)) {
    maker <- family_function(family)
    if (!is.null(maker)) family <- maker
  }
  if (is.function(family)) family <- tryCatch(family(), error = function(e) NULL)
  if (!inherits(family, "family") || !is.character(family$family) ||
      !is.character(family$link)) {
    fail("'family' must be a family such as gaussian() or binomial(), a family function or its name")
  }
  for (known in bridge_families()) {
    if (known$matches(family)) return(known)
  }
  fail("family %s(link = \"%s\") is not supported: bridge_reg fits %s",
       family$family[1L], family$link[1L],
       paste(vapply(bridge_families(), function(f) f$label, ""), collapse = ", "))
}

# A family function by name, from stats or from this package.
family_function <- function(name) {
  for (env in list(asNamespace("stats"), environment(bridge_families))) {
    if (exists(name, envir = env, mode = "function")) return(get(name, envir = env, mode = "function"))
  }
  NULL
}

# The family of the arguments passed on in '...' (gaussian when none is
# given), for the formula methods, which read the response before the fit.
requested_family <- function(...) {
  family <- list(...)[["family"]]
  resolve_family(if (is.null(family)) stats::gaussian() else family)
}

# The family object of a fit; fits made before families were recorded are
# gaussian.
fit_family <- function(object) {
  name <- if (is.null(object$family)) "gaussian" else object$family
  for (known in bridge_families()) {
    if (identical(known$name, name)) return(known)
  }
  fail("the fit's family \"%s\" is not known to this version of the package", name)
}

# Linear predictors on the scale of the response.
inverse_link <- function(object, eta) {
  fit_family(object)$linkinv(eta)
}
