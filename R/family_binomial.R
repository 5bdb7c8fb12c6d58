# The binomial family: logistic regression, logit P(success_i) = b0 + x_i'b,
# with responses in glm()'s forms, sampled by the mixture of normals through
# Polya-Gamma latent variables.

bridge_family_binomial <- function() {
  list(
    name = "binomial",
    label = "binomial(link = \"logit\")",
    glm_family = function() stats::binomial(),
    matches = function(family) {
      identical(family$family, "binomial") && identical(family$link, "logit")
    },
    methods = "normals",
    # The logistic sampler has the joint draw of alpha and tau only.
    chains = "improved",
    scalars = c("tau", "alpha"),
    class = c("bridge_logit", "bridge_reg"),
    check_arguments = function(args) {
      if (inherits(args$x, "bridge_suffstat")) {
        fail("family = binomial needs the rows of the data; sufficient statistics serve the gaussian family only")
      }
      if (!is.null(args$sig2)) fail("'sig2': the binomial family has no error variance")
      if (!isFALSE(args$ortho)) fail("'ortho': the binomial family has no sampler for orthogonal designs")
      if (!identical(args$niter, 0)) fail("'niter' applies to the mixture of triangles only")
      if (!is.null(args$offset)) fail("'offset' is not supported with family = binomial")
    },
    response = function(y, what) {
      counts <- binomial_counts(y, what)
      list(y = counts[, 1L], counts = counts)
    },
    check_data = function(data) {
      counts <- data$response$counts
      if (anyNA(counts)) {
        fail("'y' contains missing values; remove them, or use the formula interface with 'na.action'")
      }
      successes <- sum(counts[, 1L])
      if (data$intercept && (successes == 0 || successes == sum(counts))) {
        fail("every trial is a %s: under the flat prior of the intercept its posterior is then improper (the likelihood keeps rising as it goes to %sInf); fit without an intercept or add data of the other outcome",
             if (successes == 0) "failure" else "success", if (successes == 0) "-" else "")
      }
      warn_separation(data$x, counts[, 1L], counts[, 1L] + counts[, 2L], data$intercept)
    },
    # The response is not centred: standardise() sees zeros in its place.
    design = function(data, standardize) {
      standardise(data$x, double(data$N), standardize, data$intercept)
    },
    check_design = function(job, data, design) invisible(),
    sampler_job = function(job, data, design) {
      counts <- data$response$counts
      job$y <- as.double(counts[, 1L])
      job$trials <- as.double(counts[, 1L] + counts[, 2L])
      job$intercept <- data$intercept
      job
    },
    sampler = function(job) sample_logistic,
    # The sampler draws the intercept as a state of its chain, on the scale
    # of the standardised predictors.
    intercept_draws = function(centre, run, n, stream) centre + run$intercept,
    fit_elements = function(data, args) {
      counts <- data$response$counts
      list(fixed = list(tau = args$tau, alpha = args$alpha), y = as.double(counts[, 1L]),
           trials = as.double(counts[, 1L] + counts[, 2L]))
    },
    announce = function(job) invisible(),
    observation = function(object, rows, trials) binomial_observation(trials),
    linkinv = stats::plogis)
}

# A binomial response in glm()'s forms, as the matrix cbind(successes,
# failures): 0/1 numbers, logicals (TRUE a success), a factor (its first
# level a failure, every other level a success) or a two-column matrix of
# whole counts. Missing values stay missing, for the checks of the design.
binomial_counts <- function(y, what) {
  forms <- "0/1 numbers, logicals, a factor (first level: failure) or cbind(successes, failures)"
  if (is.data.frame(y) && ncol(y) == 1L) y <- y[[1L]]
  if (is.factor(y)) {
    s <- as.double(as.integer(y) != 1L)
  } else if (is.logical(y) && is.null(dim(y))) {
    s <- as.double(y)
  } else if (is.matrix(y) && is.numeric(y) && ncol(y) == 2L) {
    counts <- y[stats::complete.cases(y), , drop = FALSE]
    if (any(!is.finite(counts) | counts < 0 | counts != round(counts))) {
      fail("%s: the counts of cbind(successes, failures) must be whole numbers >= 0", what)
    }
    if (any(counts > max_elements)) {
      fail("%s: counts above 2^31 - 1 are not supported", what)
    }
    return(unname(y) + 0)
  } else if (is.numeric(y) && !is.object(y) && is.null(dim(y))) {
    if (any(!is.na(y) & y != 0 & y != 1)) {
      fail("%s for family = binomial must be %s; proportions need their trials, as cbind(successes, failures)",
           what, forms)
    }
    s <- as.double(y)
  } else {
    fail("%s for family = binomial must be %s", what, forms)
  }
  cbind(s, 1 - s, deparse.level = 0)
}

# The binomial model of the observations given the linear predictors eta
# (one row per draw, one column per observation) and the trials of each:
# replicated successes, and the log probability of observed ones.
binomial_observation <- function(trials) {
  list(simulate = function(eta) {
         stats::rbinom(length(eta), rep(trials, each = nrow(eta)), stats::plogis(eta))
       },
       log_density = function(y, eta) {
         stats::dbinom(rep(y, each = nrow(eta)), rep(trials, each = nrow(eta)),
                       stats::plogis(eta), log = TRUE)
       })
}
