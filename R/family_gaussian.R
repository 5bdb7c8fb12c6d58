# The gaussian family: the linear model y = X b + e, e ~ N(0, sigma^2 I),
# sampled by the mixture of triangles or of normals, from rows or from
# sufficient statistics.

bridge_family_gaussian <- function() {
  list(
    name = "gaussian",
    label = "gaussian(link = \"identity\")",
    glm_family = function() stats::gaussian(),
    matches = function(family) {
      identical(family$family, "gaussian") && identical(family$link, "identity")
    },
    methods = c("triangles", "normals"),
    chains = c("improved", "original"),
    scalars = c("sig2", "tau", "alpha"),
    class = "bridge_reg",
    # The linear model takes every argument of bridge_reg().
    check_arguments = function(args) invisible(),
    response = gaussian_response,
    check_data = function(data) invisible(),
    # Centred with an intercept and rotated off the constant, N - 1 rows in
    # the one copy of x.
    design = function(data, standardize) model_design(data, standardize, rotate = TRUE),
    check_design = function(job, data, design) {
      check_proper(job, data$N - data$intercept, job$P)
      if (job$ortho) {
        check_orthogonal(design$x, if (is.null(data$x)) design$x else data$x, data$intercept)
      }
    },
    # The least-squares fit of the residual check reads the set-up.
    check_setup = function(job, data, design) {
      check_residuals(job, if (is.null(data$x)) design$y else data$y_fit)
    },
    # The sampler sees N - 1 degrees of freedom with an intercept, N without.
    sampler_job = function(job, data, design) {
      job$y <- as.double(design$y)
      job$prior <- rows_prior(job$prior, data, nrow(design$x) + data$intercept)
      job
    },
    sampler = function(job) switch(job$method, triangles = sample_triangles,
                                   normals = sample_normals),
    # Its chains read one model built for the fit (chain_setup.R).
    shared_setup = TRUE,
    # Integrated out under its flat prior, the intercept is drawn afresh for
    # every draw (intercept_draws()).
    intercept_draws = function(centre, run, n, stream) intercept_draws(centre, run$sig2, n, stream),
    fit_elements = function(data, args) {
      list(fixed = list(sig2 = args$sig2, tau = args$tau, alpha = args$alpha),
           y = data$y, offset = data$offset)
    },
    # The samplers start at least squares, and say so in their own words.
    announce = function(job) {
      if (qr(job$X)$rank < job$P) {
        cat("X'X is singular: the chains start at the minimum-norm least-squares solution (the samplers' \"setting least squares estimate to 0.0\" is followed by it).\n")
      }
    },
    observation = gaussian_observation,
    linkinv = identity)
}

# The response as the linear model reads it: numbers. A factor, logicals
# or two columns are the forms of a binomial response, which the message
# points to.
gaussian_response <- function(y, what) {
  if (is.factor(y) || is.logical(y) || (is.matrix(y) && ncol(y) == 2L)) {
    fail("%s must be a numeric vector for the linear model; for a binary or binomial response (a factor, logicals or cbind(successes, failures)) use family = binomial()",
         what)
  }
  list(y = y)
}

# The normal model of the observations given the linear predictors eta
# (one row per draw, one column per observation): draws of sigma of the
# rows 'rows' of the pooled draws.
gaussian_observation <- function(object, rows, trials = NULL) {
  sd <- sqrt(as.vector(object$draws$sig2)[rows])
  list(simulate = function(eta) eta + sd * stats::rnorm(length(eta)),
       log_density = function(y, eta) {
         stats::dnorm(rep(y, each = nrow(eta)), eta, sd, log = TRUE)
       })
}
