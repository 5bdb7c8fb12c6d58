# Posterior predictive checks and predictive model comparison, through the
# generics of rstantools (posterior_predict, posterior_linpred, log_lik) and
# of loo (loo, waic), so that bayesplot and loo take a fit as they take one
# of rstanarm or brms.

#' Posterior predictive draws, pointwise log-likelihood, and LOO and WAIC
#'
#' \code{posterior_predict} draws replicated data from the posterior
#' predictive distribution: for every posterior draw \eqn{s}{s}, the linear
#' predictor plus \eqn{N(0, \sigma_s^2)}{N(0, sigma_s^2)} noise, one row
#' per draw and one column per observation (the layout that
#' \code{bayesplot::ppc_dens_overlay} and the other \code{ppc_} functions
#' take as \code{yrep}). \code{posterior_linpred} gives the draws of the
#' linear predictor (intercept included) in the same layout, and
#' \code{posterior_epred} those of the expected response, which with
#' normal errors is the same.
#' \code{predictive_interval} gives the equal-tailed intervals of the
#' replicated data of every observation, as \pkg{rstanarm} does: those of
#' new observations for the families without the exact prediction interval
#' of \code{\link{predict.bridge_reg}}.
#' \code{log_lik} gives the pointwise log-likelihood, the
#' \eqn{S \times N}{S x N} matrix of \eqn{\log p(y_i \mid \beta_s, \sigma_s^2)}{log
#' p(y_i | b_s, sigma_s^2)}. \code{loo} and \code{waic} (methods of the
#' \pkg{loo} package's generics, available when it is installed) estimate the
#' expected log predictive density by Pareto-smoothed importance sampling
#' leave-one-out cross-validation, with the relative efficiencies of the
#' chains, and by the widely applicable information criterion; fits of the
#' same data compare with \code{loo::loo_compare}.
#'
#' For a logistic fit (\code{family = binomial()}) the replicated data are
#' binomial counts of successes: of the trials of each observation on the
#' data of the fit, of one trial at \code{newdata}; \code{posterior_epred}
#' and \code{posterior_linpred(transform = TRUE)} give the success
#' probabilities, and \code{log_lik} the binomial log probabilities (with a
#' response in any form that the fit takes).
#'
#' Draws are ordered chain by chain (all iterations of chain 1 first), as
#' in \code{as.array}.
#'
#' @param object,x a fit from \code{\link{bridge_reg}}.
#' @param newdata new predictors as for \code{\link{predict.bridge_reg}};
#'   the data of the fit when \code{NULL}. For \code{log_lik} of a formula
#'   fit it must also hold the response.
#' @param y for \code{log_lik} of a matrix fit with \code{newdata}: the
#'   responses of the new rows.
#' @param draws the number of posterior draws to use, evenly spaced over
#'   all chains; \code{NULL} uses every draw.
#' @param seed \code{NULL}, or a seed for \code{\link{set.seed}} before the
#'   replicated data are drawn.
#' @param offset for new data of a matrix fit with an offset: the offset of
#'   its rows (see \code{\link{predict.bridge_reg}}).
#' @param prob for \code{predictive_interval}: the probability of the
#'   intervals.
#' @param transform for \code{posterior_linpred}: the linear predictor
#'   after the inverse link; with normal errors the same.
#' @param r_eff for \code{loo}: \code{TRUE} estimates the relative
#'   efficiencies of the draws from the chains (\code{loo::relative_eff}),
#'   \code{FALSE} takes them as independent.
#' @param ... for \code{loo} and \code{waic}: passed to the matrix methods
#'   of \pkg{loo}; otherwise not used (anything given is an error).
#' @return \code{posterior_predict}, \code{posterior_linpred} and
#'   \code{log_lik}: a matrix with one row per draw and one column per
#'   observation. \code{predictive_interval}: a matrix with one row per
#'   observation and columns for the lower and upper limits. \code{loo} and \code{waic}: objects of \pkg{loo}'s classes.
#' @examples
#' fit <- bridge_reg(y ~ ., data = diabetes, method = "normals", nsamp = 1000,
#'                   chains = 2, seed = 1)
#' yrep <- posterior_predict(fit, draws = 50, seed = 2)
#' dim(yrep)
#' predictive_interval(fit, newdata = diabetes[1:3, ], prob = 0.5, seed = 2)
#' ll <- log_lik(fit)
#' if (requireNamespace("loo", quietly = TRUE)) {
#'   lasso <- update(fit, alpha = 1)
#'   loo::loo_compare(loo::loo(fit), loo::loo(lasso))
#' }
#' if (requireNamespace("bayesplot", quietly = TRUE)) {
#'   bayesplot::ppc_dens_overlay(fit$y, yrep)
#' }
#' @name model_checking
NULL

#' @importFrom rstantools posterior_predict
#' @export
rstantools::posterior_predict

#' @importFrom rstantools posterior_linpred
#' @export
rstantools::posterior_linpred

#' @importFrom rstantools log_lik
#' @export
rstantools::log_lik

#' @importFrom rstantools posterior_epred
#' @export
rstantools::posterior_epred

#' @importFrom rstantools predictive_interval
#' @export
rstantools::predictive_interval

# The rows of the pooled draws to use: all, or 'draws' evenly spaced.
draw_rows <- function(object, draws) {
  total <- object$nsamp * object$chains
  if (is.null(draws)) return(seq_len(total))
  draws <- check_count(draws, "draws", lower = 1)
  if (draws > total) fail("'draws' = %d is more than the fit's %d draws", draws, total)
  unique(round(seq(1, total, length.out = draws)))
}

# The model of an observation given the linear predictor: how to draw it
# and its log density, for the rows 'rows' of the pooled draws, as the
# fit's family gives it (family_gaussian.R, family_binomial.R, ...); the
# binomial one takes the trials of every observation.
observation_model <- function(object, rows, trials = NULL) {
  fit_family(object)$observation(object, rows, trials)
}

# The linear predictor of the draws 'rows', offset included, one column
# per row of the data of the fit or of newdata.
linear_predictor <- function(object, newdata, rows, offset) {
  x <- if (is.null(newdata)) fit_rows(object, "the data of the fit") else new_design(object, newdata)
  eta <- linear_predictor_draws(object, x)[rows, , drop = FALSE]
  eta <- sweep(eta, 2L, prediction_offset(object, newdata, offset, nrow(x)), "+")
  dimnames(eta) <- list(NULL, rownames(x))
  eta
}

#' @rdname model_checking
#' @method posterior_linpred bridge_reg
#' @export
posterior_linpred.bridge_reg <- function(object, transform = FALSE, newdata = NULL,
                                         draws = NULL, offset = NULL, ...) {
  transform <- check_flag(transform, "transform")
  reject_unknown(...)
  eta <- linear_predictor(object, newdata, draw_rows(object, draws), offset)
  if (transform) inverse_link(object, eta) else eta
}

#' @rdname model_checking
#' @method posterior_epred bridge_reg
#' @export
posterior_epred.bridge_reg <- function(object, newdata = NULL, draws = NULL,
                                       offset = NULL, ...) {
  reject_unknown(...)
  inverse_link(object, linear_predictor(object, newdata, draw_rows(object, draws), offset))
}

#' @rdname model_checking
#' @method posterior_predict bridge_reg
#' @export
posterior_predict.bridge_reg <- function(object, newdata = NULL, draws = NULL,
                                         seed = NULL, offset = NULL, ...) {
  reject_unknown(...)
  rows <- draw_rows(object, draws)
  eta <- linear_predictor(object, newdata, rows, offset)
  if (!is.null(seed)) set.seed(check_seed(seed))
  # Binomial draws count successes of the fit's trials; at new data, of one.
  trials <- if (is.null(newdata)) object$trials else rep(1, ncol(eta))
  out <- observation_model(object, rows, trials)$simulate(eta)
  dim(out) <- dim(eta)
  dimnames(out) <- dimnames(eta)
  out
}

#' @rdname model_checking
#' @method predictive_interval bridge_reg
#' @export
predictive_interval.bridge_reg <- function(object, prob = 0.9, newdata = NULL, draws = NULL,
                                           seed = NULL, offset = NULL, ...) {
  reject_unknown(...)
  yrep <- posterior_predict(object, newdata = newdata, draws = draws, seed = seed,
                            offset = offset)
  rstantools::predictive_interval(yrep, prob = prob)
}

# The response of new data: from the model frame of a formula fit, or 'y'.
new_response <- function(object, newdata, y) {
  if (is.null(y) && !is.null(object$terms)) {
    mf <- model_step(stats::model.frame(object$terms, newdata, na.action = stats::na.pass,
                                        xlev = object$xlevels),
                     "cannot find the response in 'newdata'")
    y <- stats::model.response(mf)
  }
  if (is.null(y)) fail("'y': log_lik() of a matrix fit at 'newdata' needs the responses")
  response <- fit_family(object)$response(y, "'y'")
  # A binomial response comes back as its counts, cbind(successes, failures).
  if (!is.null(response$counts)) return(response$counts)
  if (!is.numeric(response$y)) fail("'y' must be numeric")
  as.vector(response$y)
}

#' @rdname model_checking
#' @method log_lik bridge_reg
#' @export
log_lik.bridge_reg <- function(object, newdata = NULL, y = NULL, draws = NULL,
                               offset = NULL, ...) {
  reject_unknown(...)
  rows <- draw_rows(object, draws)
  eta <- linear_predictor(object, newdata, rows, offset)
  response <- if (is.null(newdata)) object$y else new_response(object, newdata, y)
  trials <- object$trials
  if (is.matrix(response)) {  # binomial counts of new data
    trials <- rowSums(response)
    response <- response[, 1L]
  }
  if (length(response) != ncol(eta)) {
    fail("'y' has %d values for %d rows of 'newdata'", length(response), ncol(eta))
  }
  out <- observation_model(object, rows, trials)$log_density(response, eta)
  dim(out) <- dim(eta)
  dimnames(out) <- dimnames(eta)
  out
}

#' @rdname model_checking
#' @exportS3Method loo::loo
loo.bridge_reg <- function(x, ..., r_eff = TRUE) {
  ll <- log_lik(x)
  r_eff <- if (check_flag(r_eff, "r_eff")) {
    loo::relative_eff(exp(ll), chain_id = rep(seq_len(x$chains), each = x$nsamp))
  }
  loo::loo(ll, r_eff = r_eff, ...)
}

#' @rdname model_checking
#' @exportS3Method loo::waic
waic.bridge_reg <- function(x, ...) {
  loo::waic(log_lik(x), ...)
}
