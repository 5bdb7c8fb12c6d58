# The response families of the fits. A family object says everything that
# differs between likelihoods in R; a new likelihood is one file that
# defines a function bridge_family_<name>() returning one (see
# family_gaussian.R), which the fit pipeline (fit_chains.R) and the methods
# find from here. Its elements:
#   name, label      the name recorded in the fit ($family), and how
#                    messages write it (binomial(link = "logit"))
#   glm_family       function(): the stats family that family(fit) gives
#   matches          function(family): TRUE for the glm() families it takes
#   methods, chains  the schemes and chains it can be sampled by, the
#                    default first; others are refused by name
#   scalars          the per-draw scalars its sampler reports
#   class            the class of its fits
#   check_arguments  function(args): refuses arguments of bridge_reg() it
#                    cannot honour (args by name)
#   response         function(y, what): the response read, as list(y =
#                    numbers for the design checks, ...), kept in
#                    data$response
#   check_data       function(data): checks that need the rows and the
#                    response
#   design           function(data, standardize): the standardised design
#                    its sampler reads (standardise(), model_design())
#   check_design     function(job, data, design): checks of that design
#   check_setup      (optional) function(job, data, design): checks that read
#                    the set-up of its chains (job$setup), made after the job
#   sampler_job      function(job, data, design): the job with what its
#                    entry reads besides X (job$y, ...)
#   sampler          function(job): the function that runs one chain and
#                    returns its draws as chain_draws() does
#   shared_setup     TRUE when its chains read the set-up of chain_setup()
#                    (job$setup) instead of building their model each
#   intercept_draws  function(centre, run, n, stream): a chain's intercept
#                    draws given their conditional centres; when they are
#                    drawn from 'stream', with the stream as they left it
#                    as their attribute "stream" (intercept_draws())
#   fit_elements     function(data, args): its own elements of the fit
#                    (fixed values, y, trials, ...)
#   announce         function(job): its verbose lines before the chains
#   observation      function(object, rows, trials): list(simulate,
#                    log_density) of the observations given the linear
#                    predictor, for the model-checking methods
#   linkinv          the inverse link

# The family objects of the package, one per bridge_family_<name>().
bridge_families <- function() {
  env <- environment(bridge_families)
  # ls()'s first argument would be evaluated inside a tryCatch that takes
  # any error (an interrupt or a time limit landing there) for a name on
  # the search list; 'envir' is evaluated plainly.
  makers <- ls(envir = env, pattern = "^bridge_family_[a-z0-9_]+$")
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
  # A family with parameters of its own (student_t(df), ...) is specialised
  # to the one given.
  for (known in bridge_families()) {
    if (known$matches(family)) {
      return(if (is.null(known$specialise)) known else known$specialise(family))
    }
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
