#' Tarnwick: Bayesian bridge regression
#'
#' Fits the linear model under the bridge prior
#' \eqn{p(\beta_j) \propto \exp(-|\beta_j/\tau|^\alpha)}{p(b_j) ~ exp(-|b_j/tau|^alpha)}:
#' \code{\link{bridge_reg}} samples the posterior by Gibbs sampling (a
#' mixture of triangles or a mixture of normals, several chains in
#' parallel), \code{\link{bridge_mode}} and \code{\link{bridge_path}}
#' compute the posterior mode by EM, and \code{\link{rtnorm}},
#' \code{\link{rtexp}}, \code{\link{rrtgamma}} and \code{\link{retstable}}
#' draw the truncated and tilted variates the samplers are built on. The
#' data set \code{\link{diabetes}} serves as an example throughout.
#'
#' @keywords internal
#' @useDynLib Tarnwick, .registration = TRUE, .fixes = "C_"
"_PACKAGE"
