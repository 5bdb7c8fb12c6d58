# What the robust and count families (student_t(), laplace(),
# negative_binomial(), stats::poisson()) share as family objects of the fit
# pipeline (family.R, fit_chains.R): each is the normal-mixture chain over
# its likelihood in the one chain entry, with the intercept sampled under a
# flat prior as a state of the chain.

robust_families <- c("student_t", "laplace")
count_families <- c("negative_binomial", "poisson")

# The pipeline's family object for the user's family object 'given', whose
# parameters (df or size, held or with their prior) the sampler and the
# fit read.
robust_count_family <- function(given) {
  name <- given$family
  robust <- name %in% robust_families
  list(
    name = name,
    label = switch(name, student_t = "student_t()", laplace = "laplace()",
                   negative_binomial = "negative_binomial()",
                   poisson = "poisson(link = \"log\")"),
    glm_family = function() given,
    matches = function(family) {
      identical(family$family, name) && (name != "poisson" || identical(family$link, "log"))
    },
    # The object for the family as the call gave it, with its parameters.
    specialise = function(family) {
      robust_count_family(if (name == "poisson") bridge_family("poisson") else family)
    },
    methods = "normals",
    chains = "improved",
    scalars = family_scalars(given),
    class = c("bridge_glm", "bridge_reg"),
    check_arguments = function(args) {
      if (inherits(args$x, "bridge_suffstat")) {
        fail("family = %s needs the rows of the data; sufficient statistics serve the gaussian family only",
             name)
      }
      if (!robust && !is.null(args$sig2)) fail("'sig2': the %s family has no error scale", name)
      if (!isFALSE(args$ortho)) {
        fail("'ortho': the %s family has no sampler for orthogonal designs", name)
      }
      if (!identical(args$niter, 0)) fail("'niter' applies to the mixture of triangles only")
    },
    response = function(y, what) list(y = if (robust) y else count_response(y, what, name)),
    check_data = function(data) {
      if (!robust) check_count_intercept(data$y, data$intercept)
    },
    # The response is not centred (the intercept is a state of the chain):
    # standardise() sees zeros in its place.
    design = function(data, standardize) {
      standardise(data$x, double(data$N), standardize, data$intercept)
    },
    check_design = function(job, data, design) invisible(),
    # A robust fit models the response less the offset; a count fit adds
    # the offset to its linear predictor.
    sampler_job = function(job, data, design) {
      job$family <- given
      job$y <- as.double(if (robust) data$y_fit else data$y)
      job$offset <- if (robust || is.null(data$offset)) double(data$N) else data$offset
      job$intercept <- data$intercept
      job$scalars <- family_scalars(given)
      job
    },
    sampler = function(job) sample_family,
    intercept_draws = function(centre, run, n, stream) centre + run$intercept,
    fit_elements = function(data, args) {
      list(fixed = if (robust) list(sig2 = args$sig2, tau = args$tau, alpha = args$alpha)
                   else list(tau = args$tau, alpha = args$alpha),
           y = data$y, offset = data$offset, family_object = given)
    },
    announce = function(job) invisible(),
    observation = function(object, rows, trials) family_observation(object, rows),
    linkinv = if (robust) identity else exp)
}

# The scalars each family reports per draw: sig2 for the robust families,
# and df or size where they are sampled.
family_scalars <- function(family) {
  c(if (family$family %in% robust_families) "sig2", "tau", "alpha",
    if (identical(family$family, "student_t") && is.null(family$df)) "df",
    if (identical(family$family, "negative_binomial") && is.null(family$size)) "size")
}

# The chain of one of these families, one .Call.
sample_family <- function(job) {
  family <- job$family
  settings <- list(family = family$family, mixture = "normals",
                   prior = prior_vector(job$prior), known = c(job$sig2, job$tau, job$alpha),
                   nsamp = job$nsamp, intercept = job$intercept,
                   fast = job$fast_draw, thin = job$thin, keep_latent = job$keep_latent,
                   build = job$build,
                   df = if (is.null(family$df)) 0 else family$df,
                   df_prior = if (is.null(family$df_prior)) c(1, 1) else family$df_prior,
                   size = if (is.null(family$size)) 0 else family$size,
                   size_prior = if (is.null(family$size_prior)) c(1, 1) else family$size_prior)
  targets <- draw_settings(job, latent_names$normals)
  out <- run_chain_entry(list(y = job$y, X = job$X, offset = job$offset),
                         c(settings, start_settings(job, job$burn), targets), job$progress)
  chain_draws(out, latent_names$normals, job, targets, scalars = c("intercept", job$scalars))
}

# The model of the observations for the draws 'rows' of a fit of these
# families, its df or size held or drawn.
family_observation <- function(object, rows) {
  draw <- function(name, held) {
    if (!is.null(held)) return(held)
    as.vector(object$draws[[name]])[rows]
  }
  f <- object$family_object
  if (object$family %in% robust_families) {
    return(robust_observation(object$family, draw("sig2", object$fixed$sig2), draw("df", f$df)))
  }
  count_observation(object$family, draw("size", f$size))
}
