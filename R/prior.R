#' Prior of a bridge regression
#'
#' The priors of the unknowns other than the coefficients: the error
#' variance \eqn{\sigma^2 \sim}{sigma^2 ~} inverse gamma (\code{sig2_shape},
#' scale \code{sig2_scale}), the prior precision \eqn{\nu = \tau^{-\alpha}
#' \sim}{nu = tau^(-alpha) ~} Gamma(\code{nu_shape}, rate \code{nu_rate})
#' and the exponent \eqn{\alpha \sim}{alpha ~} Beta(\code{alpha_a},
#' \code{alpha_b}). The coefficients have the bridge prior
#' \eqn{p(\beta_j) \propto \exp(-|\beta_j/\tau|^\alpha)}{p(b_j) ~ exp(-|b_j/tau|^alpha)}.
#'
#' The defaults give \eqn{\sigma^2}{sigma^2} the improper prior
#' \eqn{1/\sigma^2}{1/sigma^2}, \eqn{\nu}{nu} a Gamma(2, 2) prior, which is
#' weak next to the data on standardised predictors, and \eqn{\alpha}{alpha}
#' a uniform prior on (0, 1). Shapes and scales of zero give improper
#' priors whose posteriors are proper.
#'
#' @param sig2_shape,sig2_scale shape and scale of the inverse-gamma prior
#'   of \eqn{\sigma^2}{sigma^2}; each \eqn{\ge 0}{>= 0}.
#' @param nu_shape,nu_rate shape and rate of the gamma prior of
#'   \eqn{\tau^{-\alpha}}{tau^(-alpha)}; each \eqn{\ge 0}{>= 0}.
#' @param alpha_a,alpha_b parameters of the beta prior of
#'   \eqn{\alpha}{alpha}; each \eqn{> 0}.
#' @return An object of class \code{"bridge_prior"}: a list of the six
#'   values.
#' @seealso \code{\link{bridge_reg}}
#' @examples
#' bridge_prior()
#' bridge_prior(alpha_a = 2, alpha_b = 2)
#' @export
bridge_prior <- function(sig2_shape = 0, sig2_scale = 0, nu_shape = 2,
                         nu_rate = 2, alpha_a = 1, alpha_b = 1) {
  prior <- list(sig2_shape = sig2_shape, sig2_scale = sig2_scale,
                nu_shape = nu_shape, nu_rate = nu_rate,
                alpha_a = alpha_a, alpha_b = alpha_b)
  check_prior(structure(prior, class = "bridge_prior"))
}

# Every value of a prior, checked again wherever a prior is used, since a
# prior object is a plain list that can be changed after it was made.
check_prior <- function(prior) {
  if (!inherits(prior, "bridge_prior")) {
    fail("'prior' must be made by bridge_prior()")
  }
  positive <- c(sig2_shape = FALSE, sig2_scale = FALSE, nu_shape = FALSE,
                nu_rate = FALSE, alpha_a = TRUE, alpha_b = TRUE)
  for (name in names(positive)) {
    prior[[name]] <- check_real(prior[[name]], name, positive = positive[[name]],
                                nonnegative = TRUE)
  }
  structure(prior[names(positive)], class = "bridge_prior")
}

#' @export
print.bridge_prior <- function(x, ...) {
  cat("Bridge regression prior\n")
  cat(sprintf("  sigma^2            ~ inverse gamma(shape %g, scale %g)\n",
              x$sig2_shape, x$sig2_scale))
  cat(sprintf("  tau^(-alpha)       ~ gamma(shape %g, rate %g)\n",
              x$nu_shape, x$nu_rate))
  cat(sprintf("  alpha              ~ beta(%g, %g)\n", x$alpha_a, x$alpha_b))
  cat("  b_j | tau, alpha   ~ exp(-|b_j / tau|^alpha)\n")
  invisible(x)
}
