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
#' their Gaussian given them. It ends each iteration with the transport
#' move of \eqn{\alpha}{alpha} and \eqn{\tau}{tau}, a Metropolis-Hastings
#' move that carries the small coefficients along. Given the coefficients,
#' the thousands near zero pin \eqn{\alpha}{alpha} (under the prior each
#' \eqn{W_j = |\beta_j/\tau|^\alpha}{W_j = |beta_j / tau|^alpha} is a
#' \eqn{\Gamma(1/\alpha)}{Gamma(1 / alpha)} variable), while the few large
#' ones are pinned by the data. The move splits them at
#' \eqn{|\beta_j| = 3\sigma/|x_j|}{|beta_j| = 3 sigma / |x_j|}: it proposes
#' \eqn{\alpha' = \alpha e^\epsilon}{alpha' = alpha exp(eps)}, maps every
#' small \eqn{W_j} to the value with the same tail probability under
#' \eqn{\Gamma(1/\alpha')}{Gamma(1 / alpha')} (the exact transport of one
#' prior onto the other, so that their priors and the Jacobian cancel),
#' keeps the large coefficients, and draws \eqn{\log\tau}{log tau} from
#' the Laplace approximation of its conditional, restricted so that no
#' small coefficient crosses its split point; the acceptance ratio carries
#' the data, the priors of \eqn{\alpha}{alpha}, \eqn{\tau}{tau} and the
#' large coefficients, and the density of the reverse proposal. Each of
#' its three proposals per iteration costs a few Newton steps on the gamma
#' tail per small coefficient (from the Wilson-Hilferty image, to about
#' \eqn{10^{-14}}{1e-14} relative) and one product \eqn{X\beta}{X beta};
#' the collapsed step of this chain makes twenty alternating updates of
#' \eqn{\tau}{tau} and \eqn{\sigma^2}{sigma^2} (each \eqn{O(N)}{O(N)}).
#' The iteration ends with three sweeps over the coefficients, each drawn
#' given the others with its mixing variable integrated out: a Metropolis
#' step proposes from the Gaussian factor of its conditional,
#' \eqn{N(\beta_j + x_j'r/|x_j|^2, \sigma^2/|x_j|^2)}{N(beta_j + x_j'r / |x_j|^2, sigma^2 / |x_j|^2)}
#' for the residual \eqn{r}{r}, and accepts with the ratio of
#' \eqn{\exp(-|\beta_j/\tau|^\alpha)}{exp(-|beta_j / tau|^alpha)}, so
#' that a coefficient the data barely tell from zero moves between the
#' spike at zero and the data's value in one step (given its mixing
#' variable it moves there only slowly); each sweep costs
#' \eqn{O(NP)}{O(NP)}. This chain starts from a sparse fit: the lasso path
#' by coordinate descent, followed down from the largest
#' \eqn{|x_j'y|}{|x_j'y|} until \eqn{N/4}{N/4} coefficients are non-zero,
#' the other coefficients at a hundredth of their minimum-norm values. From
#' the minimum-norm start, which spreads \eqn{y}{y} over every coefficient,
#' the chains at N = 200, P = 20,000 had not found the sparse fits that the
#' posterior holds (\eqn{\alpha}{alpha} near 0.1) in 2000 iterations; from
#' the sparse start they are there at once. The chain with the
#' earlier quantile move of \eqn{\alpha}{alpha} (every coefficient mapped
#' by the Wilson-Hilferty approximation, tau kept for coefficients of the
#' size of the largest univariate least-squares coefficient) stays
#' reachable as the chain \code{"collapsed"} of the chain entry that
#' \code{bench/wide.R} calls. The
#' mixture of triangles has no such marginal (its coefficients are
#' confined to boxes), so when \code{method} is not given and
#' \eqn{P > N}{P > N} (with an intercept, \eqn{P > N - 1}{P > N - 1}) for a
#' design not declared orthogonal, the fit uses the mixture of normals with
#' this step, and the mixture of triangles otherwise; \code{print()} and
#' \code{summary()} say which was chosen and why, and the fit records the
#' step in \code{collapsed}. \code{bench/wide.R} measures these chains
#' (effective draws per second of \eqn{\tau}{tau}, \eqn{\alpha}{alpha},
#' \eqn{\sigma^2}{sigma^2} and the slowest coefficient, and the cost per
#' iteration against one \eqn{XX'}{X X'} product) at P = 500, 5000 and
#' 20,000. At N = 100, P = 500 the sweeps doubled the effective draws of
#' the slowest coefficient (a spurious one, away from zero in 70\% of the
#' draws), and at N = 200, P = 5000 the tail map cut the cost of the
#' transport move from about 17 to 3 ms per iteration. Coefficients that
#' the data barely separate from zero can mix more slowly than the scalars:
#' check
#' \eqn{\hat R}{R-hat} in \code{summary()}.
NULL

# The scheme of a linear-model fit whose method the caller left to
# bridge_reg(): with more predictors than the rows the sampler sees (N, one
# fewer with an intercept, as 'intercept' says) and a design not declared orthogonal, the mixture
# of normals, whose improved chain then draws tau and sigma^2 with the
# coefficients integrated out (the collapsed scale step) and moves alpha
# and tau with the small coefficients carried along (the transport move),
# then sweeps the coefficients, from a sparse start; otherwise the mixture of triangles. bench/wide.R measures the choice (see
# ?bridge_reg).
# method is the one the family's default gives (check_family_choice()),
# given whether the caller named it; families other than the linear model
# keep theirs. Returns the method and the line that print() shows for a
# default choice (NULL when the caller chose).
choose_method <- function(method, given, family, N, P, ortho, intercept = FALSE) {
  if (given || !identical(family$name, "gaussian")) return(list(method = method, note = NULL))
  # The note names the rows the sampler sees as print() counts them: the
  # observations, less one for the intercept.
  rows <- if (intercept) sprintf("N - 1 = %d", N) else sprintf("N = %d", N)
  if (!ortho && P > N) {
    return(list(method = "normals", note = sprintf(
      "Method chosen for P = %d > %s: normals, tau and sigma^2 drawn with the coefficients integrated out, alpha and tau moved with the small coefficients carried along (triangles when P <= N)",
      P, rows)))
  }
  list(method = "triangles", note = sprintf(
    "Method chosen for P = %d <= %s: triangles (normals, with the collapsed scale step, when P > N)",
    P, rows))
}

# Whether the improved normal chain of a job takes the collapsed scale
# step: it needs the rows of X and pays when P > N.
collapsed_step <- function(job) {
  identical(job$method, "normals") && identical(job$chain, "improved") && !isTRUE(job$ortho) &&
    job$P > job$N
}
