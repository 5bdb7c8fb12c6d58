# The draws in the forms of other packages: posterior's draws objects
# (registered when posterior is installed) and a single coda chain.

#' Draws of a bridge regression for the posterior and coda packages
#'
#' \code{as_draws_array}, \code{as_draws_df} and \code{as_draws} (methods of
#' the \pkg{posterior} package's generics, available when it is installed)
#' give the parameters of \code{\link{as.array.bridge_reg}} as a
#' \code{draws_array} or \code{draws_df}, for
#' \code{posterior::summarise_draws} and the rest of that package.
#' \code{coda::as.mcmc} gives the one chain of a one-chain fit as a
#' \code{\link[coda]{mcmc}} object; fits with several chains go through
#' \code{\link{as.mcmc.list}}.
#'
#' @param x a fit from \code{\link{bridge_reg}}.
#' @param ... not used.
#' @return A \code{draws_array}, a \code{draws_df}, or an \code{mcmc}
#'   object.
#' @examples
#' fit <- bridge_reg(y ~ bmi + bp + s5, data = diabetes, nsamp = 500,
#'                   chains = 2, seed = 1)
#' if (requireNamespace("posterior", quietly = TRUE)) {
#'   posterior::summarise_draws(posterior::as_draws(fit))
#' }
#' one <- bridge_reg(y ~ bmi + bp + s5, data = diabetes, nsamp = 500, chains = 1, seed = 1)
#' summary(coda::as.mcmc(one))
#' @name draws_formats
NULL

#' @rdname draws_formats
#' @exportS3Method posterior::as_draws_array
as_draws_array.bridge_reg <- function(x, ...) {
  posterior::as_draws_array(as.array(x))
}

#' @rdname draws_formats
#' @exportS3Method posterior::as_draws_df
as_draws_df.bridge_reg <- function(x, ...) {
  posterior::as_draws_df(as_draws_array.bridge_reg(x))
}

#' @rdname draws_formats
#' @exportS3Method posterior::as_draws
as_draws.bridge_reg <- function(x, ...) {
  as_draws_array.bridge_reg(x)
}

#' @rdname draws_formats
#' @importFrom coda as.mcmc
#' @method as.mcmc bridge_reg
#' @export
as.mcmc.bridge_reg <- function(x, ...) {
  if (x$chains > 1L) {
    fail("the fit has %d chains, and one mcmc object holds one; use as.mcmc.list()",
         x$chains)
  }
  as.mcmc.list(x)[[1L]]
}
