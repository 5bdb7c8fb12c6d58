# The generics of bayesplot that rstanarm's fits answer: pp_check() of the
# replicated data against the response, and rhat() and neff_ratio() for
# mcmc_rhat() and mcmc_neff(). Registered when bayesplot is installed.

#' Posterior predictive checks and convergence plots with bayesplot
#'
#' Methods of \pkg{bayesplot}'s generics, available when it is installed, as
#' \pkg{rstanarm} has them. \code{pp_check} plots the response of the fit
#' against replicated data sets from \code{\link{posterior_predict}} with
#' one of bayesplot's \code{ppc_} functions. \code{rhat} and
#' \code{neff_ratio} give, for every parameter of
#' \code{\link{summary.bridge_reg}}, the split \eqn{\hat R}{R-hat} and the
#' bulk effective sample size over the number of draws, which
#' \code{bayesplot::mcmc_rhat} and \code{bayesplot::mcmc_neff} plot.
#'
#' @param object a fit from \code{\link{bridge_reg}} made from rows.
#' @param plotfun the name of one of bayesplot's \code{ppc_} functions that
#'   take \code{y} and \code{yrep}, with or without its prefix.
#' @param nreps the number of replicated data sets, from draws evenly spaced
#'   over the chains (at most all of them).
#' @param seed \code{NULL}, or a seed for \code{\link{set.seed}} before the
#'   replicated data are drawn.
#' @param pars names of parameters; all by default.
#' @param ... for \code{pp_check}, passed to the \code{ppc_} function
#'   (\code{group} for the grouped ones); otherwise not used.
#' @return \code{pp_check}: a ggplot object. \code{rhat}, \code{neff_ratio}:
#'   a named vector.
#' @examples
#' fit <- bridge_reg(y ~ bmi + bp + s5, data = diabetes, nsamp = 500,
#'                   chains = 2, seed = 1)
#' if (requireNamespace("bayesplot", quietly = TRUE)) {
#'   bayesplot::pp_check(fit, seed = 1)
#'   bayesplot::pp_check(fit, plotfun = "stat", stat = "sd", seed = 1)
#'   bayesplot::mcmc_rhat(bayesplot::rhat(fit))
#' }
#' @name bayesplot_methods
NULL

#' @rdname bayesplot_methods
#' @exportS3Method bayesplot::pp_check
pp_check.bridge_reg <- function(object, plotfun = "dens_overlay", nreps = 50, seed = NULL,
                                ...) {
  if (!is.character(plotfun) || length(plotfun) != 1L || is.na(plotfun)) {
    fail("'plotfun' must be the name of a ppc_ function of bayesplot")
  }
  name <- paste0("ppc_", sub("^ppc_", "", plotfun))
  plot <- tryCatch(getExportedValue("bayesplot", name), error = function(e) NULL)
  if (!is.function(plot) || !all(c("y", "yrep") %in% names(formals(plot)))) {
    fail("'plotfun': bayesplot has no function %s of 'y' and 'yrep'", name)
  }
  nreps <- min(check_count(nreps, "nreps", lower = 1), object$nsamp * object$chains)
  yrep <- posterior_predict(object, draws = nreps, seed = seed)
  # (of a binomial fit, the successes, which the replicated data count)
  plot(y = as.vector(object$y), yrep = yrep, ...)
}

#' @rdname bayesplot_methods
#' @exportS3Method bayesplot::rhat
rhat.bridge_reg <- function(object, pars = NULL, ...) {
  diagnostic_of(object, "Rhat", pars, ...)
}

#' @rdname bayesplot_methods
#' @exportS3Method bayesplot::neff_ratio
neff_ratio.bridge_reg <- function(object, pars = NULL, ...) {
  diagnostic_of(object, "ess_bulk", pars, ...) / (object$nsamp * object$chains)
}

# One column of the fit's convergence table, by parameter.
diagnostic_of <- function(object, column, pars, ...) {
  reject_unknown(...)
  table <- fit_diagnostics(object, as.array(object))
  values <- stats::setNames(table[, column], rownames(table))
  if (is.null(pars)) return(values)
  if (!is.character(pars) || !all(pars %in% names(values))) {
    fail("'pars' must name parameters among: %s", paste(names(values), collapse = ", "))
  }
  values[pars]
}
