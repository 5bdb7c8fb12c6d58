# Bridge logistic regression: binomial responses under the logit link,
# sampled through Polya-Gamma latent variables and the mixture of normals.
# bridge_reg() comes here when its 'family' is binomial.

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

# The binomial fit of bridge_reg.default(); the arguments are those of the
# call, checked here.
bridge_logistic <- function(x, y, method, nsamp, burn, thin, keep_latent, ortho, niter, sig2,
                            tau, alpha, prior, chains, cores, cl, seed, standardize, intercept,
                            verbose, offset, call) {
  if (!identical(method, "normals") && !identical(method, c("triangles", "normals"))) {
    method <- check_choice(method, c("triangles", "normals"), "method")
    if (method == "triangles") {
      fail("family = binomial is sampled by the mixture of normals only (method = \"normals\")")
    }
  }
  if (inherits(x, "bridge_suffstat")) {
    fail("family = binomial needs the rows of the data; sufficient statistics serve the gaussian family only")
  }
  if (!is.null(sig2)) fail("'sig2': the binomial family has no error variance")
  if (!isFALSE(ortho)) fail("'ortho': the binomial family has no sampler for orthogonal designs")
  if (!identical(niter, 0)) fail("'niter' applies to the mixture of triangles only")
  if (!is.null(offset)) fail("'offset' is not supported with family = binomial")
  counts <- binomial_counts(y, "'y'")
  data <- matrix_design(x, counts[, 1L], intercept)
  if (anyNA(counts)) fail("'y' contains missing values; remove them, or use the formula interface with 'na.action'")
  trials <- counts[, 1L] + counts[, 2L]
  successes <- sum(counts[, 1L])
  if (data$intercept && (successes == 0 || successes == sum(trials))) {
    fail("every trial is a %s: under the flat prior of the intercept its posterior is then improper (the likelihood keeps rising as it goes to %sInf); fit without an intercept or add data of the other outcome",
         if (successes == 0) "failure" else "success", if (successes == 0) "-" else "")
  }
  P <- data$P
  counts_checked <- check_draw_counts(nsamp, burn, P)
  nsamp <- counts_checked$nsamp
  burn <- counts_checked$burn
  job <- list(method = "normals", sampler = sample_logistic, P = P, N = data$N,
              nsamp = nsamp, burn = burn, thin = check_count(thin, "thin", lower = 1),
              keep_latent = check_flag(keep_latent, "keep_latent"),
              tau = check_held_tau(check_fixed(tau, "tau")),
              alpha = check_fixed(alpha, "alpha", upper = 1),
              prior = unclass(check_prior(prior)))
  opts <- check_run_options(chains, cores, cl, seed, standardize, verbose)

  # The response is not centred: standardise() sees zeros in its place.
  design <- standardise(data$x, double(data$N), opts$standardize, data$intercept)
  job$X <- design$x
  job$y <- as.double(counts[, 1L])
  job$trials <- as.double(trials)
  job$intercept <- data$intercept
  job$show <- opts$verbose
  job$fast_draw <- P > data$N
  if (opts$verbose && job$fast_draw) {
    cat(sprintf("P = %d > N = %d: the coefficients are drawn by the fast Gaussian draw, in O(N^2 P).\n",
                P, data$N))
  }

  runs <- run_chains(chain_streams(opts$seed, opts$chains), job, opts$cores, cl)
  elsewhere <- !is.null(cl) || (opts$cores > 1L && opts$chains > 1L) || future_plan_active()
  if (opts$verbose && elsewhere) {
    replay_console(runs)
  }
  warn_out_of_bounds(runs)
  fit <- collect_draws(runs, if (job$keep_latent) latent_names$normals, design,
                       if (data$intercept) list(),
                       scalars = c("tau", "alpha"))
  fit$call <- generic_call(call)
  fit <- c(fit, list(
    family = "binomial", method = "normals", nsamp = nsamp, burn = burn, thin = job$thin,
    chains = opts$chains,
    niter = 0L, ortho = FALSE, fast_draw = job$fast_draw, seed = opts$seed,
    fixed = list(tau = tau, alpha = alpha),
    prior = structure(job$prior, class = "bridge_prior"),
    runtime = vapply(runs, function(run) run$runtime, 0),
    standardize = opts$standardize, intercept = data$intercept,
    x_center = design$x_center, x_scale = design$x_scale, y_center = 0,
    x = data$x, y = counts[, 1L], trials = trials, nobs = data$N))
  fit <- structure(fit, class = c("bridge_logit", "bridge_reg"))
  fit$diagnostics <- fit_convergence(fit)
  warn_convergence(fit, fit$diagnostics)
  fit
}

# The logistic Gibbs sampler, one .Call: beta (and with keep_latent
# lambda) per coefficient, the intercept (zeros without one), tau and alpha
# per draw. Like the normal mixture it stores the state after burn + 1
# iterations first.
sample_logistic <- function(job) {
  prior <- job$prior
  out <- entry_step(
    .Call("bridge_reg_logistic_call", job$y, job$trials, job$X,
          c(prior$nu_shape, prior$nu_rate, prior$alpha_a, prior$alpha_b), c(job$tau, job$alpha),
          job$nsamp, job$burn, job$intercept, job$fast_draw, job$thin, job$keep_latent,
          model_build(job), PACKAGE = "Tarnwick"),
    "the sampler")
  chain_draws(out, latent_names$normals, job, scalars = c("intercept", "tau", "alpha"))
}

#' Fitted probabilities and predictions of a bridge logistic regression
#'
#' For a fit of \code{\link{bridge_reg}} with \code{family = binomial()}:
#' \code{predict} gives the posterior mean of the linear predictor
#' (\code{type = "link"}) or of the success probability
#' (\code{type = "response"}) at new data, with an equal-tailed credible
#' interval of either. \code{fitted} gives the posterior mean probabilities
#' on the data of the fit, and \code{residuals} the observed proportions of
#' successes less them.
#'
#' @param object a binomial fit from \code{\link{bridge_reg}}.
#' @param newdata a data frame (formula fits) or a matrix with the
#'   predictors' columns; the data of the fit when missing.
#' @param type \code{"link"} (log-odds) or \code{"response"}
#'   (probabilities).
#' @param interval \code{"none"} or \code{"credible"}.
#' @param level the probability of the interval.
#' @param ... not used.
#' @return A vector, or with \code{interval = "credible"} a matrix with the
#'   columns \code{fit}, \code{lwr} and \code{upr}.
#' @examples
#' if (requireNamespace("MASS", quietly = TRUE)) {
#'   fit <- bridge_reg(type ~ ., data = MASS::Pima.tr, family = binomial(),
#'                     nsamp = 200, burn = 50, seed = 1)
#'   predict(fit, MASS::Pima.te[1:3, ], type = "response", interval = "credible")
#' }
#' @export
predict.bridge_logit <- function(object, newdata, type = c("link", "response"),
                                 interval = c("none", "credible"), level = 0.95, ...) {
  type <- check_choice(type, c("link", "response"), "type")
  interval <- check_choice(interval, c("none", "credible"), "interval")
  level <- check_real(level, "level")
  if (level <= 0 || level >= 1) fail("'level' must be in (0, 1)")
  x <- if (missing(newdata) || is.null(newdata)) object$x else new_design(object, newdata)
  eta <- linear_predictor_draws(object, x)
  scale <- if (type == "link") identity else stats::plogis
  fit <- colMeans(scale(eta))
  names(fit) <- rownames(x)
  if (interval == "none") return(fit)
  probs <- c((1 - level) / 2, (1 + level) / 2)
  # Quantiles commute with the increasing map to probabilities.
  limits <- scale(t(apply(eta, 2L, stats::quantile, probs = probs, names = FALSE, na.rm = TRUE)))
  limits[is.na(fit), ] <- NA
  out <- cbind(fit = fit, lwr = limits[, 1L], upr = limits[, 2L])
  rownames(out) <- rownames(x)
  out
}

#' @rdname predict.bridge_logit
#' @export
fitted.bridge_logit <- function(object, ...) {
  stats::predict(object, type = "response")
}

#' @rdname predict.bridge_logit
#' @export
residuals.bridge_logit <- function(object, ...) {
  object$y / object$trials - stats::fitted(object)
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

# Linear predictors on the scale of the response: probabilities for the
# binomial family, the predictors themselves for the gaussian.
inverse_link <- function(object, eta) {
  if (identical(object$family, "binomial")) stats::plogis(eta) else eta
}
