# Sampling efficiency of bridge logistic regression (Polya-Gamma, mixture of
# normals; the intercept, tau and alpha all sampled) against NUTS in Stan on
# the same posterior. Two designs: MASS::Pima.tr (P = 7, N = 200) and a
# synthetic correlated design (P = 200, N = 500, corr(x_j, x_k) =
# 0.6^|j - k|, ten non-zero coefficients). For each sampler: effective
# samples per second of the slowest of the intercept and coefficients, of
# tau and of alpha, 4 chains one after the other. ESS is coda's, summed over
# the chains; seconds are elapsed time of the whole runs (warm-up or burn-in
# included), BLAS on one thread for both. The Stan program is the bridge
# posterior with the coefficients non-centred, beta = tau z, which is the
# form NUTS samples best. Not a test.
#   Rscript bench/logistic.R [library] [gibbs draws] [stan iterations on Pima]
#                            [stan iterations on the synthetic design] [reps]
# NUTS needs long trees on the synthetic design (minutes per hundred
# iterations), hence its own, smaller default.
# Needs rstan (a benchmark-only dependency); without it only the Gibbs
# sampler is timed.
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
args <- bench_start(one_thread = TRUE)
nsamp <- if (length(args) > 1) as.integer(args[[2]]) else 4000L
stan_iter <- c(pima = if (length(args) > 2) as.integer(args[[3]]) else 2000L,
               synthetic = if (length(args) > 3) as.integer(args[[4]]) else 400L)
reps <- if (length(args) > 4) as.integer(args[[5]]) else 1L
chains <- 4L
burn <- nsamp %/% 4L
prior <- bridge_prior()

designs <- list()
pima <- MASS::Pima.tr
designs$pima <- list(x = as.matrix(pima[, 1:7]), y = as.numeric(pima$type == "Yes"))
set.seed(18)
P <- 200L
N <- 500L
xs <- matrix(rnorm(N * P), N, P)
for (j in 2:P) xs[, j] <- 0.6 * xs[, j - 1] + sqrt(1 - 0.6^2) * xs[, j]
beta <- rep(0, P)
beta[seq(5, 200, length.out = 10)] <- c(1.5, -1.5, 1, -1, 0.8, -0.8, 1.2, -1.2, 2, -2)
colnames(xs) <- paste0("x", seq_len(P))
designs$synthetic <- list(x = xs, y = rbinom(N, 1, plogis(-0.5 + drop(xs %*% beta))))

stan_code <- "
data {
  int<lower=1> N;
  int<lower=1> P;
  matrix[N, P] X;
  int<lower=0, upper=1> y[N];
  real<lower=0> nu_shape;
  real<lower=0> nu_rate;
  real<lower=0> alpha_a;
  real<lower=0> alpha_b;
}
parameters {
  real b0;
  vector[P] z;
  real<lower=0, upper=1> alpha;
  real<lower=0> tau;
}
transformed parameters {
  vector[P] beta = tau * z;
}
model {
  // z_j = beta_j / tau has density alpha / (2 Gamma(1 / alpha)) exp(-|z_j|^alpha).
  real s = 0;
  for (j in 1:P) s += pow(fabs(z[j]), alpha);
  target += P * (log(alpha) - log2() - lgamma(1 / alpha)) - s;
  // nu = tau^-alpha ~ Gamma(nu_shape, nu_rate), with the Jacobian of nu -> tau.
  target += gamma_lpdf(pow(tau, -alpha) | nu_shape, nu_rate) + log(alpha) - (alpha + 1) * log(tau);
  target += beta_lpdf(alpha | alpha_a, alpha_b);
  y ~ bernoulli_logit(b0 + X * beta);
}
"

ess <- function(chains_list) coda::effectiveSize(coda::mcmc.list(lapply(chains_list, coda::mcmc)))

# ESS per second of the slowest coefficient (intercept included), tau and alpha.
rates <- function(draws, seconds) {
  e <- ess(draws)
  coefs <- setdiff(names(e), c("tau", "alpha"))
  c(coef = min(e[coefs]), tau = e[["tau"]], alpha = e[["alpha"]]) / seconds
}

run_gibbs <- function(d) {
  seconds <- system.time(fit <- bridge_reg(d$x, d$y, family = binomial(), nsamp = nsamp,
                                           burn = burn, chains = chains, seed = 1))[["elapsed"]]
  a <- as.array(fit)
  draws <- lapply(seq_len(chains), function(k) a[, k, ])
  list(rates = rates(draws, seconds), seconds = seconds, fit = fit)
}

have_stan <- requireNamespace("rstan", quietly = TRUE)
if (have_stan) {
  # Debian's BH keeps the Boost headers in /usr/include, not in the package.
  boost <- system.file("include", package = "BH")
  if (!nzchar(boost)) boost <- "/usr/include"
  compile_seconds <- system.time(model <- rstan::stan_model(model_code = stan_code,
                                                            boost_lib = boost))[["elapsed"]]
}

run_stan <- function(d, iter) {
  # Stan sees the design as the Gibbs sampler does: centred, unit sd.
  z <- scale(d$x)
  data <- list(N = nrow(z), P = ncol(z), X = unclass(z), y = as.integer(d$y),
               nu_shape = prior$nu_shape, nu_rate = prior$nu_rate,
               alpha_a = prior$alpha_a, alpha_b = prior$alpha_b)
  seconds <- system.time(fit <- rstan::sampling(model, data = data, chains = chains,
                                                iter = iter, cores = 1, seed = 1,
                                                refresh = 0))[["elapsed"]]
  draws <- rstan::extract(fit, pars = c("b0", "beta", "tau", "alpha"), permuted = FALSE)
  draws <- lapply(seq_len(chains), function(k) {
    m <- draws[, k, ]
    colnames(m)[colnames(m) == "b0"] <- "(Intercept)"
    m
  })
  sampler <- rstan::get_sampler_params(fit, inc_warmup = FALSE)
  divergent <- sum(vapply(sampler, function(s) sum(s[, "divergent__"]), 0))
  list(rates = rates(draws, seconds), seconds = seconds, divergent = divergent,
       means = colMeans(do.call(rbind, draws)))
}

cat("Bridge logistic regression: Gibbs (Polya-Gamma) against NUTS (Stan)\n")
cat(sprintf("%d chains; Gibbs %d draws after %d burn-in; Stan %d (Pima) and %d (synthetic) iterations, half warm-up; %d repetition%s\n",
            chains, nsamp, burn, stan_iter[["pima"]], stan_iter[["synthetic"]], reps,
            if (reps > 1) "s (medians)" else ""))
cat("OPENBLAS_NUM_THREADS:", Sys.getenv("OPENBLAS_NUM_THREADS"), "\n")
if (have_stan) cat(sprintf("Stan model compiled in %.0f s (not counted)\n", compile_seconds))
cat("\n")

median_rates <- function(runs) apply(sapply(runs, `[[`, "rates"), 1, stats::median)
table <- NULL
for (name in names(designs)) {
  d <- designs[[name]]
  g <- lapply(seq_len(reps), function(i) run_gibbs(d))
  row <- data.frame(design = name, sampler = "Gibbs", t(median_rates(g)),
                    seconds = stats::median(sapply(g, `[[`, "seconds")), divergent = NA)
  table <- rbind(table, row)
  if (have_stan) {
    s <- lapply(seq_len(reps), function(i) run_stan(d, stan_iter[[name]]))
    table <- rbind(table, data.frame(design = name, sampler = "NUTS", t(median_rates(s)),
                                     seconds = stats::median(sapply(s, `[[`, "seconds")),
                                     divergent = s[[1]]$divergent))
    # The two samplers' posterior means of the standardised coefficients.
    fit <- g[[1]]$fit
    gibbs_means <- c(mean(fit$draws$intercept + drop(matrix(fit$draws$beta, ncol = ncol(d$x)) %*%
                                                      fit$x_center)),
                     colMeans(matrix(fit$draws$beta, ncol = ncol(d$x))) * fit$x_scale)
    stan_means <- s[[1]]$means[c("(Intercept)", paste0("beta[", seq_len(ncol(d$x)), "]"))]
    cat(sprintf("%s: largest difference of posterior means (standardised scale), Gibbs - NUTS: %.3g\n",
                name, max(abs(gibbs_means - stan_means))))
  }
}
cat("\nESS per second (elapsed, all chains):\n")
print(format(table, digits = 3), row.names = FALSE)
if (have_stan) {
  cat("\nRatio Gibbs / NUTS of ESS per second:\n")
  for (name in names(designs)) {
    g <- table[table$design == name & table$sampler == "Gibbs", c("coef", "tau", "alpha")]
    s <- table[table$design == name & table$sampler == "NUTS", c("coef", "tau", "alpha")]
    ratio <- unlist(g) / unlist(s)
    cat(sprintf("  %-10s slowest coefficient %6.1fx   tau %6.1fx   alpha %6.1fx   slowest parameter %6.1fx\n",
                name, ratio[["coef"]], ratio[["tau"]], ratio[["alpha"]],
                min(unlist(g)) / min(unlist(s))))
  }
}
