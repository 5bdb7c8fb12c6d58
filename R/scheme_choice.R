#' @name bridge_reg
#' @rdname bridge_reg
#' @section The collapsed scale step:
#' When predictors outnumber observations, thousands of coefficients near zero pin \eqn{\tau}{tau},
#' \eqn{\alpha}{alpha} and \eqn{\sigma^2}{sigma^2} when they are drawn
#' given the coefficients. The improved chain of the mixture of normals
#' therefore draws \eqn{\tau}{tau} and \eqn{\sigma^2}{sigma^2} with the
#' coefficients integrated out: given the mixing variables
#' \eqn{\lambda}{lambda}, \eqn{y \sim N(0, \sigma^2 I + \tau^2 X
#' \mathrm{diag}(1/\lambda) X')}{y ~ N(0, sigma^2 I + tau^2 X diag(1/lambda) X')},
#' whose eigen-decomposition (one \eqn{O(N^2 P)}{O(N^2 P)} product per
#' iteration) gives slice updates of \eqn{\log\tau}{log tau} and
#' \eqn{\log\sigma^2}{log sigma^2}, and then draws the coefficients from
#' their Gaussian given them. It ends each iteration with Metropolis
#' moves of \eqn{\alpha}{alpha} that carry every coefficient along: each
#' \eqn{|\beta_j/\tau|^\alpha}{|beta_j / tau|^alpha}, a
#' \eqn{\Gamma(1/\alpha)}{Gamma(1 / alpha)} variable under the prior, is
#' mapped to the value of the same standard score under the proposed
#' \eqn{\alpha}{alpha} (by the Wilson-Hilferty approximation, with the
#' exact Jacobian in the acceptance), and \eqn{\tau}{tau} so that
#' coefficients of the size of the largest univariate least-squares
#' coefficient stay where the data fix them. The
#' mixture of triangles has no such marginal (its coefficients are
#' confined to boxes), so when \code{method} is not given and
#' \eqn{P > N}{P > N} (with an intercept, \eqn{P > N - 1}{P > N - 1}) for a
#' design not declared orthogonal, the fit uses the mixture of normals with
#' this step, and the mixture of triangles otherwise; \code{print()} and
#' \code{summary()} say which was chosen and why, and the fit records the
#' step in \code{collapsed}. On \code{bench/wide.R} (4 chains) at N = 100,
#' P = 500 this chain gave 4.7 times the effective draws of
#' \eqn{\alpha}{alpha} and \eqn{\tau}{tau} of the improved triangle chain
#' from the same number of draws, at 0.85 times its effective draws per
#' second, and \eqn{\hat R}{R-hat} 1.01 against 1.05; at N = 200, P = 5000
#' (2500 draws per chain after 500) 38 effective draws of
#' \eqn{\alpha}{alpha} and \eqn{\tau}{tau} against 5 to 7 for the other
#' improved chains, and \eqn{\hat R}{R-hat} 1.10 against 1.6 to 2.4: far
#' better, but such a design needs longer chains than that. Check
#' \eqn{\hat R}{R-hat} in \code{summary()}.
NULL

# The scheme of a linear-model fit whose method the caller left to
# bridge_reg(): with more predictors than the rows the sampler sees (N, one
# fewer with an intercept) and a design not declared orthogonal, the mixture
# of normals, whose improved chain then draws tau and sigma^2 with the
# coefficients integrated out (the collapsed scale step) and moves alpha
# with every coefficient carried along; otherwise the mixture of
# triangles. bench/wide.R measures the choice (see ?bridge_reg): at
# N = 100, P = 500 and N = 200, P = 5000 the collapsed normal chain had the
# lowest R-hat and 5 to 8 times the effective draws of alpha and tau of the
# improved triangle chain from the same draws.
# method is the one the family's default gives (check_family_choice()),
# given whether the caller named it; families other than the linear model
# keep theirs. Returns the method and the line that print() shows for a
# default choice (NULL when the caller chose).
choose_method <- function(method, given, family, N, P, ortho) {
  if (given || !identical(family$name, "gaussian")) return(list(method = method, note = NULL))
  if (!ortho && P > N) {
    return(list(method = "normals", note = sprintf(
      "Method chosen for P = %d > N = %d: normals, tau and sigma^2 drawn with the coefficients integrated out (triangles when P <= N)",
      P, N)))
  }
  list(method = "triangles", note = sprintf(
    "Method chosen for P = %d <= N = %d: triangles (normals, with the collapsed scale step, when P > N)",
    P, N))
}

# Whether the improved normal chain of a job takes the collapsed scale
# step: it needs the rows of X and pays when P > N.
collapsed_step <- function(job) {
  identical(job$method, "normals") && identical(job$chain, "improved") && !isTRUE(job$ortho) &&
    job$P > job$N
}
