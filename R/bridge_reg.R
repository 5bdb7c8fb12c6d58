#' Bayesian bridge regression by Gibbs sampling
#'
#' Samples the posterior of the linear model \eqn{y = X\beta + \epsilon}{y =
#' X b + e}, \eqn{\epsilon \sim N(0, \sigma^2 I)}{e ~ N(0, sigma^2 I)}, under
#' the bridge prior \eqn{p(\beta_j \mid \tau, \alpha) \propto
#' \exp(-|\beta_j/\tau|^\alpha)}{p(b_j | tau, alpha) ~ exp(-|b_j/tau|^alpha)},
#' by one of two data-augmentation schemes: a mixture of triangles
#' (\code{"triangles"}), whose coefficients are drawn one truncated-normal
#' coordinate at a time inside boxes set by slice variables, or a mixture of
#' normals (\code{"normals"}), whose coefficients are drawn jointly given
#' tilted-stable mixing variables. \eqn{\sigma^2}{sigma^2}, \eqn{\tau}{tau}
#' and \eqn{\alpha}{alpha} are each sampled (\code{NULL}) or held at a value.
#'
#' @section Intercept and scaling:
#' With \code{intercept = TRUE} the response and the predictors are centred
#' before sampling, and the intercept has a flat prior. Integrated out, it
#' takes one degree of freedom: the samplers see the centred data rotated
#' onto the \eqn{N - 1}{N - 1} dimensions orthogonal to the constant (which
#' keeps every cross product and residual sum of squares), so that
#' \eqn{\sigma^2}{sigma^2} has its \eqn{N - 1}{N - 1} degrees of freedom.
#' The intercept of every draw is then drawn from its conditional posterior
#' \eqn{N(\bar y - \sum_j \beta_j \bar x_j, \sigma^2 / N)}{N(mean(y) -
#' sum(b_j mean(x_j)), sigma^2 / N)}, so its intervals, and those of
#' predictions, carry its own uncertainty. With \code{standardize = TRUE}
#' the predictors are also divided by their standard deviations (without an
#' intercept they are not centred, and are divided by
#' \eqn{\sqrt{\sum_i x_{ij}^2 / (N - 1)}}{sqrt(sum_i x_ij^2 / (N - 1))}).
#' Every coefficient draw is reported on the original scale of the
#' predictors. \eqn{\sigma^2}{sigma^2} is on the scale of \code{y};
#' \eqn{\tau}{tau}, sampled or fixed, and the latent variables refer to the
#' coefficients of the standardised predictors. The fitted object records
#' the centres and scales used.
#'
#' @section Chains:
#' Chain \eqn{k} runs on the \eqn{k}-th L'Ecuyer-CMRG stream after
#' \code{seed} (as \code{\link[parallel]{clusterSetRNGStream}} hands them
#' out), so a seed gives the same draws whether the chains run one after the
#' other, on \code{cores} forked processes, on the workers of a cluster
#' \code{cl} made by \code{\link[parallel]{makeCluster}}, which may span
#' several machines (each needs this package installed, of the same
#' version), or on a \pkg{future} backend. The caller's random-number state
#' is left as it was, except that a missing \code{seed} is drawn from it.
#'
#' When neither \code{cl} nor \code{cores > 1} is given and the session has
#' set a \pkg{future} plan other than \code{sequential}
#' (\code{future::plan(multisession)}, a cluster of hosts, or a scheduler
#' through \pkg{future.batchtools}), every chain is sent to the plan as one
#' future, through \pkg{future.apply}; under \code{plan(sequential)} (the
#' default) the chains run in this session. Every backend gives the same
#' draws for a seed.
#'
#' Each chain runs with the BLAS (the library of matrix products and
#' factorisations that R uses) on one thread, and the count it had is
#' restored afterwards. A sampler iteration makes many small BLAS calls,
#' which a multithreaded BLAS makes slower, not faster (up to 2.3 times as
#' slow at 100 observations and 500 predictors with one OpenBLAS thread per
#' core, more on a busy machine). Set \code{options(tarnwick.blas_threads = n)} for another count,
#' or \code{NA} to leave the BLAS as it is. Only a BLAS that lets a program
#' set its thread count, such as OpenBLAS, is changed.
#'
#' The chains of the linear model share one set-up, made once per fit
#' before they start: the decomposition of the design, \eqn{X'X} and
#' \eqn{X'y}. It is a few large factorisations, which threads do speed up,
#' so it runs with the BLAS on the count it has (where each chain built its
#' own on its one thread, the decomposition of a 4000 x 2000 design took
#' seconds per chain); set \code{options(tarnwick.setup_threads = n)} for
#' another count. Forked chains inherit the set-up, and chains on a cluster
#' or a future plan are sent it. A BLAS on several threads may round
#' otherwise than on one, and the chains carry such differences in the last
#' digits on, so the draws of a seed may depend on the thread count of the
#' set-up; with \code{options(tarnwick.setup_threads = 1)} they do not. On a
#' machine busy with other work a BLAS on many threads is slower than on
#' one (the set-up of a 4000 x 2000 design took 86 s on 15 threads against
#' 11 s on one with twice as many processes running as cores), and one
#' thread is then the better choice.
#'
#' @section Logistic regression:
#' With \code{family = binomial()} the response is binary or binomial, in
#' the forms \code{\link[stats]{glm}} takes: 0/1 numbers, logicals, a factor
#' whose first level is a failure and every other a success, or (with a
#' formula, or as a matrix) \code{cbind(successes, failures)}. The model is
#' \eqn{logit P(success_i) = \beta_0 + x_i'\beta}{logit P(success_i) = b0 +
#' x_i'b} under the bridge prior on \eqn{\beta}{b} and a flat prior on the
#' intercept. It is sampled by the mixture of normals with Polya-Gamma
#' latent variables (Polson, Scott and Windle 2013; see \code{\link{rpg}}):
#' given them the likelihood is Gaussian in \eqn{(\beta_0, \beta)}{(b0, b)},
#' which is drawn jointly, by the Cholesky draw or, for \eqn{P > N}{P > N},
#' the fast draw; \eqn{\tau}{tau} and \eqn{\alpha}{alpha}, when both are
#' sampled, are drawn jointly given the coefficients. The predictors are
#' centred and scaled as for the linear model; the response is not.
#' \code{thin} and \code{keep_latent} work as for the linear model (the
#' latent draws kept are the \code{lambda}s). There
#' is no \code{sig2}, no \code{ortho}, no \code{offset}, no mixture of
#' triangles and no original chain (\code{chain = "original"} is an error)
#' for this family. The fit has class
#' \code{c("bridge_logit", "bridge_reg")}; see
#' \code{\link{predict.bridge_logit}}.
#'
#' @section Robust and count regression:
#' \code{family = \link{student_t}(df)} and \code{\link{laplace}()} give the
#' linear model heavy-tailed errors: each observation carries a latent
#' precision, so that given them the coefficients, the intercept and
#' \code{sig2} (here the square of the error scale) are drawn as in a
#' weighted linear model; the t's degrees of freedom are held or sampled.
#' \code{family = \link{negative_binomial}(size)} and \code{poisson()} fit
#' counts under the log link, with \code{offset} the log exposure: the
#' negative binomial by Polya-Gamma augmentation, its size held or sampled;
#' the Poisson by an exact Metropolis-Hastings step whose proposal is the
#' Gaussian of one Fisher-scoring step. All four are sampled by the mixture
#' of normals with a flat prior on the intercept, \eqn{\tau}{tau} and
#' \eqn{\alpha}{alpha} drawn jointly given the coefficients. There is no
#' \code{ortho}, no mixture of triangles and no sufficient statistics for
#' them, and no \code{sig2} for counts. The fits have class
#' \code{c("bridge_glm", "bridge_reg")}; see \code{\link{predict.bridge_glm}},
#' and \code{\link{log_lik}}, \code{\link{posterior_predict}} and
#' \code{loo()} for model checking.
#'
#' @section More predictors than observations:
#' The mixture of normals draws its coefficients jointly from a Gaussian.
#' Through the Cholesky factor of a \eqn{P \times P}{P x P} matrix that
#' costs \eqn{O(P^3)}{O(P^3)} per iteration; when \eqn{P > N}{P > N} (and the
#' design is not declared orthogonal) the sampler instead draws the same
#' Gaussian exactly by the algorithm of Bhattacharya, Chakraborty and
#' Mallick (2016, Biometrika), which costs \eqn{O(N^2 P)}{O(N^2 P)}. The
#' chains then differ draw by draw from those of the Cholesky draw, not in
#' law. \code{verbose} output says so, and the fit records it in
#' \code{fast_draw}. See also the section on the collapsed scale step.
#'
#' @section Choosing the method and the chain:
#' By default (\code{chain = "improved"}) every iteration draws
#' \eqn{\alpha}{alpha} and \eqn{\tau}{tau} jointly given the coefficients,
#' with \eqn{\nu = \tau^{-\alpha}}{nu = tau^-alpha} and the latent
#' variables integrated out (a slice sampler on
#' \eqn{\mathrm{logit}(\alpha)}{logit(alpha)}, then \eqn{\tau}{tau} given
#' \eqn{\alpha}{alpha}), draws the latent variables afresh, and ends with a
#' non-centred draw of \eqn{\tau}{tau} given \eqn{\beta/\tau}{beta / tau}
#' and the data. The original chains (\code{chain = "original"}) draw
#' \eqn{\alpha}{alpha} by a Metropolis step given \eqn{\tau}{tau}; they
#' sample the same posterior, with their own streams of draws, and stay
#' available for comparison and for results that must be reproduced. On
#' the designs of the package's benchmark (\code{bench/efficiency.R}:
#' diabetes; a correlated design with N = 200, P = 100; P = 500 > N = 100;
#' 50 predictors with correlation 0.9) the improved chains give tens to
#' hundreds of times more effective draws per second of
#' \eqn{\alpha}{alpha} and \eqn{\tau}{tau}, the slowest parameters.
#'
#' Both schemes are exact; they differ in speed. The improved chain of the
#' mixture of triangles (\code{method = "triangles"}, the default when
#' \eqn{P \le N}{P <= N}) sweeps its
#' coefficients one at a time inside their boxes, conditioning on all of
#' \eqn{X'X}{X'X} (and, when \eqn{P \le N}{P <= N}, also in the rotated
#' coordinates of the data), at \eqn{O(P^2)}{O(P^2)} per iteration. The
#' mixture of normals (\code{method = "normals"}) draws the coefficients
#' jointly from a Gaussian, at \eqn{O(P^3)}{O(P^3)} (or
#' \eqn{O(N^2 P)}{O(N^2 P)} when \eqn{P > N}{P > N}) per iteration plus one
#' tilted-stable variate per coefficient: on the benchmark it needed 1.3 to
#' 4.5 times fewer iterations for the same effective sample size of the
#' slowest parameter, and cost 1.5 to 3 times as much per iteration.
#' Neither dominated in effective draws per second of the slowest
#' parameter: the triangles were ahead on the correlated design with
#' N = 200, P = 100 and with P = 500 > N = 100, the normals with 50
#' equicorrelated predictors (correlation 0.9), and the two were level on
#' diabetes. Prefer the normals for strongly correlated predictors, when
#' iterations rather than seconds are scarce, or when the triangle chain's
#' R-hat or effective sample sizes lag. With \code{chain = "original"} the
#' triangles crawl on any correlated design and only the normals are
#' usable there. Check the effective sample sizes and R-hat in
#' \code{summary()} either way.
#'
#' The improved chains of the linear model run on fast kernels: the
#' tilted-stable variates of an iteration, which share \eqn{\alpha}{alpha},
#' drawn as one batch, and the rotated sweep of the triangles with the
#' transposed rotation in memory and a division only where a constraint
#' binds (\code{bench/iterations.R} times them). They draw from the same
#' conditionals as the host entries' kernels, with another stream of draws;
#' \code{options(tarnwick.kernels = "exact")} runs the host entries'
#' kernels instead, whose draws equal those of \code{.C("bridge_regression_improved")}
#' and \code{.C("bridge_reg_stable_improved")} for the same stream.
#'
#' @param x a numeric matrix or data frame of predictors (one column per
#'   predictor, no intercept column), or sufficient statistics from
#'   \code{\link{bridge_suffstat}} (without \code{y}), or for the formula
#'   method a formula.
#' @param y the numeric response, one value per row of \code{x}.
#' @param formula a formula \code{response ~ predictors}; the intercept
#'   follows the formula (\code{y ~ x - 1} leaves it out).
#' @param data,subset,na.action as in \code{\link[stats]{lm}}: where the
#'   variables of the formula are found, which rows to use, and what to do
#'   with missing values (by default \code{getOption("na.action")}).
#' @param contrasts \code{NULL}, or a list of the contrasts of factor
#'   predictors, as in \code{\link[stats]{lm}}
#'   (\code{list(Species = "contr.sum")}); \code{predict} codes new data with
#'   them.
#' @param method \code{"triangles"} or \code{"normals"}; when not given,
#'   \code{"normals"} for more predictors than observations and
#'   \code{"triangles"} otherwise (see the sections on more predictors than
#'   observations and on choosing).
#' @param chain \code{"improved"} (the default) for the chains with the
#'   joint draw of \eqn{\alpha}{alpha} and \eqn{\tau}{tau}, or
#'   \code{"original"}; see the section on choosing.
#' @param nsamp \code{"auto"} (the default) for the automatic length, an
#'   \code{\link{auto_length}} object for other targets and caps, or the
#'   number of draws stored per chain, at least 2; see the section on the
#'   length of the chains.
#' @param burn number of burn-in iterations discarded per chain, at least 0.
#' @param thin iterations per stored draw, at least 1.
#' @param keep_latent also store the latent variables of every stored draw
#'   (\code{u}, \code{omega} and \code{shape}, or \code{lambda}), each as
#'   large as the coefficient draws.
#' @param ortho \code{TRUE} uses the samplers for a design whose
#'   (centred and scaled) columns are orthogonal, which is checked.
#' @param niter extra sweeps of the coefficient update per iteration; the
#'   triangle sampler only.
#' @param sig2,tau,alpha \code{NULL} to sample the parameter, or the value
#'   at which to hold it: \code{sig2} and \code{tau} positive, \code{alpha}
#'   in (0, 1]. A sampled \eqn{\alpha}{alpha} stays in (0, 1).
#' @param prior the priors of \eqn{\sigma^2}{sigma^2}, \eqn{\tau}{tau} and
#'   \eqn{\alpha}{alpha}, from \code{\link{bridge_prior}}. When there are
#'   no more observations (less one with an intercept) than predictors and
#'   \eqn{\sigma^2}{sigma^2} is sampled, its prior needs a positive scale:
#'   the data can then be fitted exactly, and the default prior (scale 0)
#'   gives an improper posterior, which is an error.
#' @param chains number of chains, 4 by default.
#' @param cores number of chains to run at once in forked processes on this
#'   machine.
#' @param cl \code{NULL}, or a cluster from \code{\link[parallel]{makeCluster}}
#'   (for instance a PSOCK cluster spanning machines) to run the chains on;
#'   it takes precedence over \code{cores}.
#' @param seed an integer seed for the chains' streams; \code{NULL} draws one
#'   from the session's generator. The fit records the seed used.
#' @param standardize scale the predictors to unit standard deviation.
#' @param intercept fit an intercept (centre y and the predictors). For
#'   sufficient statistics the default follows their formula, if any.
#' @param offset \code{NULL}, or a known part of the linear predictor, one
#'   value per observation, as in \code{\link[stats]{lm}}: the model is
#'   fitted to the response less the offset, and \code{fitted} and
#'   \code{predict} add it back. With a formula, \code{offset()} terms add
#'   to it; it is evaluated in \code{data}. Not with sufficient statistics,
#'   whose response can be taken less the offset before they are formed.
#' @param family \code{gaussian()} (the default, the linear model),
#'   \code{binomial()} (logistic regression, logit link), \code{poisson()}
#'   (log link), \code{\link{student_t}()}, \code{\link{laplace}()} or
#'   \code{\link{negative_binomial}()}; a family object, a family function or
#'   its name, as \code{\link[stats]{glm}} takes it.
#' @param verbose show the samplers' console output (banners and timings;
#'   see the section \emph{Console output}); chains run elsewhere are shown
#'   after they finish.
#' @param ... for the formula method, the arguments of the default method
#'   other than \code{x}, \code{y} and \code{intercept}; the default method
#'   takes no further arguments.
#'
#' @return An object of class \code{"bridge_reg"}, a list with, among
#'   others:
#'   \item{draws}{the draws by name, each with one row per iteration and one
#'     column per chain: \code{beta} (a third dimension for the predictors,
#'     original scale), \code{intercept}, \code{sig2}, \code{tau},
#'     \code{alpha}, and with \code{keep_latent} the latent variables
#'     \code{u}, \code{omega}, \code{shape} (triangles) or \code{lambda}
#'     (normals), each with a third dimension for the predictors.}
#'   \item{fixed}{the values at which \code{sig2}, \code{tau} and
#'     \code{alpha} were held (\code{NULL} when sampled).}
#'   \item{family}{\code{"gaussian"}, \code{"binomial"}, \code{"student_t"}, \code{"laplace"}, \code{"negative_binomial"} or \code{"poisson"}.}
#'   \item{method, chain}{the scheme and the chain used.}
#'   \item{collapsed}{\code{TRUE} when the improved normal chain drew
#'     \eqn{\tau}{tau} and \eqn{\sigma^2}{sigma^2} with the coefficients
#'     integrated out (see the section on the collapsed scale step).}
#'   \item{method_note}{when \code{method} was not given, the line that says
#'     which was chosen and why; else \code{NULL}.}
#'   \item{fast_draw}{\code{TRUE} when the coefficients of the mixture of
#'     normals were drawn by the fast algorithm for \eqn{P > N}{P > N} (see
#'     the section \emph{More predictors than observations}), \code{FALSE}
#'     otherwise.}
#'   \item{runtime}{seconds of processor time of each chain's sampling
#'     phase, as the sampler measured it.}
#'   \item{x_center, x_scale, y_center}{the centring and scaling applied.}
#'   \item{seed}{the seed of the chains' streams.}
#'   Methods: \code{print}, \code{summary}, \code{coef}, \code{fitted},
#'   \code{residuals}, \code{predict}, \code{nobs}, \code{vcov},
#'   \code{confint}, \code{formula}, \code{update}, \code{plot},
#'   \code{as.array}, \code{as.matrix}, \code{as.data.frame},
#'   \code{as.mcmc.list}, \code{as.mcmc} (one chain); for model checking
#'   \code{posterior_predict}, \code{posterior_linpred},
#'   \code{predictive_interval}, \code{log_lik}, and with \pkg{loo}
#'   installed \code{loo} and \code{waic}; with \pkg{posterior} installed
#'   \code{as_draws}, \code{as_draws_array} and \code{as_draws_df}; with
#'   \pkg{bayesplot} installed \code{pp_check}, \code{rhat} and
#'   \code{neff_ratio} (\code{\link{bayesplot_methods}}).
#'
#' @seealso \code{\link{bridge_prior}}, \code{\link{summary.bridge_reg}},
#'   \code{\link{model_checking}}, \code{\link{bridge_conventions}},
#'   \code{\link{draws_formats}},
#'   \code{\link{predict.bridge_reg}}, \code{\link{plot.bridge_reg}},
#'   \code{\link{bridge_mode}}, \code{\link{bridge_path}}
#' @examples
#' # every default: 4 chains, run until every parameter has bulk and tail
#' # ESS >= 400 and R-hat < 1.01 (the printed fit says how long that took)
#' fit <- bridge_reg(y ~ ., data = diabetes, seed = 1)
#' fit
#' summary(fit)
#' fit$auto$stopped
#'
#' # other targets and caps: at most 5,000 draws per chain and 60 seconds
#' fit1 <- bridge_reg(y ~ ., data = diabetes, seed = 1,
#'                    nsamp = auto_length(ess = 1000, max_nsamp = 5000, max_seconds = 60))
#' fit1$nsamp
#'
#' # a fixed length, continued: 2,000 draws and 2,000 more are one run of 4,000
#' short <- bridge_reg(y ~ ., data = diabetes, nsamp = 2000, seed = 1)
#' longer <- bridge_continue(short, 2000)
#' identical(longer$draws,
#'           bridge_reg(y ~ ., data = diabetes, nsamp = 4000, seed = 1)$draws)
#'
#' # the matrix interface, the normal mixture, alpha held at 0.5
#' x <- as.matrix(diabetes[, 1:10])
#' fit2 <- bridge_reg(x, diabetes$y, method = "normals", alpha = 0.5, seed = 1)
#' coef(fit2)
#'
#' # logistic regression
#' if (requireNamespace("MASS", quietly = TRUE)) {
#'   fit3 <- bridge_reg(type ~ ., data = MASS::Pima.tr, family = binomial(), seed = 1)
#'   fit3
#' }
#'
#' # robust regression: t errors with df sampled, and Laplace errors
#' fit4 <- bridge_reg(y ~ ., data = diabetes, family = student_t(), seed = 1)
#' fit4$draws$df[1:5]
#' fit5 <- bridge_reg(y ~ ., data = diabetes, family = laplace(), seed = 1)
#'
#' # counts with an exposure: negative binomial (size sampled) and Poisson
#' set.seed(1)
#' counts <- data.frame(x1 = rnorm(100), x2 = rnorm(100), exposure = runif(100, 1, 5))
#' counts$y <- rnbinom(100, size = 3, mu = counts$exposure * exp(0.5 + 0.8 * counts$x1))
#' fit6 <- bridge_reg(y ~ x1 + x2 + offset(log(exposure)), data = counts,
#'                    family = negative_binomial(), seed = 1)
#' fit7 <- bridge_reg(y ~ x1 + x2 + offset(log(exposure)), data = counts,
#'                    family = poisson(), seed = 1)
#'
#' # the chains' progress, as a text bar
#' if (requireNamespace("progressr", quietly = TRUE)) {
#'   progressr::with_progress(
#'     fit8 <- bridge_reg(y ~ ., data = diabetes, nsamp = 2000, chains = 2, seed = 1),
#'     handlers = progressr::handler_txtprogressbar(), enable = TRUE)
#' }
#' @export
bridge_reg <- function(x, ...) UseMethod("bridge_reg")

#' @rdname bridge_reg
#' @export
bridge_reg.formula <- function(formula, data, subset, na.action, offset,
                               contrasts = NULL, ...) {
  reject_formula_arguments(...)
  design <- formula_design(match.call(expand.dots = FALSE), parent.frame(),
                           requested_family(...), scan_x = FALSE)
  # The checked rows go on as 'x', so that they are not checked again.
  fit <- bridge_reg.default(design, NULL, ..., intercept = design$intercept,
                            offset = design$offset)
  keep_formula(fit, design, match.call())
}

#' @rdname bridge_reg
#' @export
bridge_reg.default <- function(x, y, method = c("triangles", "normals"),
                               nsamp = "auto", burn = 500, thin = 1,
                               keep_latent = FALSE, ortho = FALSE,
                               niter = 0, sig2 = NULL, tau = NULL, alpha = NULL,
                               prior = bridge_prior(), chains = 4, cores = 1,
                               cl = NULL, seed = NULL, standardize = TRUE,
                               intercept = TRUE, verbose = FALSE, offset = NULL,
                               family = stats::gaussian(),
                               chain = c("improved", "original"), ...) {
  reject_unknown(...)
  method_given <- !missing(method)
  args <- as.list(environment())
  family <- resolve_family(family)
  rule <- auto_length_rule(nsamp)
  fit <- if (is.null(rule)) fit_chains(family, args, match.call())
         else fit_auto_length(family, args, match.call(), rule)
  warn_convergence(fit, fit$diagnostics)
  fit
}
