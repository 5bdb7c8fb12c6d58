# Sampling efficiency of the robust and count families (Student-t errors
# with df sampled, Laplace errors, negative binomial with size sampled,
# Poisson) against NUTS in Stan on the same posterior: a synthetic
# correlated design, P = 50, N = 500, corr(x_j, x_k) = 0.6^|j - k|, six
# non-zero coefficients; the intercept, tau and alpha all sampled. For each
# family and sampler: effective samples per second of the slowest
# parameter (intercept, coefficients, tau, alpha, sig2, df or size), 4
# chains one after the other, and the ratio Gibbs / NUTS. ESS is coda's,
# summed over the chains; seconds are the elapsed time of the whole runs
# (warm-up or burn-in included), BLAS on one thread for both. The Stan
# program (tests/testthat/stan/families.stan) is the bridge posterior in
# its non-centred form, beta = tau z, which NUTS samples best. Not a test.
#   Rscript bench/families.R [library] [gibbs draws] [stan iterations] [families]
# families: a comma-separated subset of student_t,laplace,negative_binomial,poisson.
# Needs rstan (a benchmark-only dependency).
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
args <- bench_start(one_thread = TRUE)
nsamp <- if (length(args) > 1) as.integer(args[[2]]) else 4000L
stan_iter <- if (length(args) > 2) as.integer(args[[3]]) else 1000L
families <- if (length(args) > 3) strsplit(args[[4]], ",")[[1]] else
  c("student_t", "laplace", "negative_binomial", "poisson")
if (!requireNamespace("rstan", quietly = TRUE)) stop("bench/families.R needs rstan")
chains <- 4L
burn <- nsamp %/% 4L
prior <- bridge_prior()

set.seed(30)
P <- 50L
N <- 500L
x <- matrix(rnorm(N * P), N, P)
for (j in 2:P) x[, j] <- 0.6 * x[, j - 1] + sqrt(1 - 0.6^2) * x[, j]
colnames(x) <- paste0("x", seq_len(P))
truth <- rep(0, P)
truth[c(3, 10, 18, 27, 35, 44)] <- c(0.8, -0.6, 0.5, -0.5, 0.4, -0.3)
eta <- drop(x %*% truth)
offset <- log(stats::runif(N, 1, 4))
data <- list(
  student_t = list(y = 1 + eta + stats::rt(N, 4), family = student_t()),
  laplace = list(y = 1 + eta + stats::rexp(N) - stats::rexp(N), family = laplace()),
  negative_binomial = list(y = stats::rnbinom(N, size = 4, mu = exp(0.5 + 0.5 * eta + offset)),
                           family = negative_binomial(), offset = offset),
  poisson = list(y = stats::rpois(N, exp(0.5 + 0.5 * eta + offset)), family = stats::poisson(),
                 offset = offset))
codes <- c(student_t = 1L, laplace = 2L, negative_binomial = 3L, poisson = 4L)

ess <- function(chains_list) coda::effectiveSize(coda::mcmc.list(lapply(chains_list, coda::mcmc)))
# ESS per second of the slowest parameter, and its name.
slowest <- function(draws, seconds) {
  e <- ess(draws)
  list(rate = min(e) / seconds, which = names(e)[which.min(e)])
}

run_gibbs <- function(d) {
  seconds <- system.time(fit <- bridge_reg(x, d$y, family = d$family, offset = d$offset,
                                           nsamp = nsamp, burn = burn, chains = chains,
                                           seed = 1, verbose = FALSE))[["elapsed"]]
  a <- as.array(fit)
  list(slowest = slowest(lapply(seq_len(chains), function(k) a[, k, ]), seconds),
       seconds = seconds)
}

stan_file <- file.path(dirname(bench_script()), "..", "tests", "testthat", "stan", "families.stan")
# Debian's BH keeps the Boost headers in /usr/include, not in the package.
boost <- system.file("include", package = "BH")
if (!nzchar(boost)) boost <- "/usr/include"
compile_seconds <- system.time(model <- rstan::stan_model(stan_file, boost_lib = boost))[["elapsed"]]

run_stan <- function(name, d) {
  # Stan sees the design as the Gibbs sampler does: centred, unit sd.
  z <- scale(x)
  f <- d$family
  held <- switch(name, student_t = if (is.null(f$df)) 0 else f$df,
                 negative_binomial = if (is.null(f$size)) 0 else f$size, 0)
  extra_prior <- switch(name, student_t = f$df_prior, negative_binomial = f$size_prior, c(1, 1))
  standata <- list(family = codes[[name]], N = N, P = P, X = unclass(z), y = as.double(d$y),
                   counts = if (codes[[name]] >= 3L) as.integer(d$y) else integer(0),
                   offset = if (is.null(d$offset)) rep(0, N) else d$offset,
                   intercept = 1L, alpha_held = 0, alpha_a = prior$alpha_a,
                   alpha_b = prior$alpha_b, nu_shape = prior$nu_shape, nu_rate = prior$nu_rate,
                   sig2_shape = prior$sig2_shape, sig2_scale = prior$sig2_scale,
                   extra_held = held, extra_shape = extra_prior[[1]],
                   extra_rate = extra_prior[[2]])
  # NUTS starts where the bridge prior is tame: z near 0, alpha 1/2, nu 1
  # (Stan's default, uniform on (-2, 2) on the unconstrained scale, can put
  # tau = nu^(-1/alpha) beyond the range of a double).
  init <- function() {
    list(b0 = array(0, 1), z = stats::rnorm(P, 0, 0.1), nu = 1, alpha_p = array(0.5, 1),
         sig2 = array(1, if (codes[[name]] <= 2L) 1 else 0),
         extra = array(5, if (held == 0 && name %in% c("student_t", "negative_binomial")) 1 else 0))
  }
  seconds <- system.time(fit <- rstan::sampling(model, data = standata, chains = chains,
                                                iter = stan_iter, cores = 1, seed = 1,
                                                init = init, refresh = 0))[["elapsed"]]
  pars <- intersect(c("b0", "beta", "tau", "alpha", "sig2", "extra"), fit@model_pars)
  a <- rstan::extract(fit, pars = pars, permuted = FALSE)
  divergent <- sum(vapply(rstan::get_sampler_params(fit, inc_warmup = FALSE),
                          function(s) sum(s[, "divergent__"]), 0))
  list(slowest = slowest(lapply(seq_len(chains), function(k) a[, k, ]), seconds),
       seconds = seconds, divergent = divergent)
}

cat("Robust and count families: Gibbs against NUTS (Stan), P = 50, N = 500\n")
cat(sprintf("%d chains; Gibbs %d draws after %d burn-in; Stan %d iterations, half warm-up; Stan compile %.0f s (not counted)\n",
            chains, nsamp, burn, stan_iter, compile_seconds))
cat("OPENBLAS_NUM_THREADS:", Sys.getenv("OPENBLAS_NUM_THREADS"), "\n\n")
cat(sprintf("%-18s %12s %-10s %8s %12s %-10s %8s %8s %5s\n", "family", "Gibbs ESS/s", "(slowest)",
            "seconds", "NUTS ESS/s", "(slowest)", "seconds", "ratio", "div."))
for (name in families) {
  g <- run_gibbs(data[[name]])
  s <- run_stan(name, data[[name]])
  cat(sprintf("%-18s %12.2f %-10s %8.1f %12.2f %-10s %8.1f %7.1fx %5d\n", name,
              g$slowest$rate, g$slowest$which, g$seconds, s$slowest$rate, s$slowest$which,
              s$seconds, g$slowest$rate / s$slowest$rate, s$divergent))
}
