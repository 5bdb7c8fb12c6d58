# Sampling efficiency of the two Gibbs samplers (mixture of triangles,
# mixture of normals; general design; sigma^2, tau and alpha all sampled) on
# the diabetes data (centred, predictors scaled to unit sd) and on a
# synthetic correlated design (P = 100, N = 200, five large coefficients,
# the rest 0). For each: seconds per 1000 iterations, and effective samples
# per second (coda) of the slowest coefficient, of tau, of alpha and of
# sigma^2. Every chain has the same burn-in and length; the chains of the
# two samplers alternate in one R process, so both see the same machine.
# Seconds are elapsed time of whole runs (model, burn-in and sampling) over
# their iterations: a multi-threaded BLAS makes processor time count every
# thread. ESS is summed over the chains, seconds likewise. Not a test.
#   Rscript bench/efficiency.R [library] [chains] [nsamp] [burn]
args <- commandArgs(trailingOnly = TRUE)
if (length(args) > 0 && nzchar(args[[1]])) library(Tarnwick, lib.loc = args[[1]]) else library(Tarnwick)
chains <- if (length(args) > 1) as.integer(args[[2]]) else 4L
nsamp <- if (length(args) > 2) as.integer(args[[3]]) else 5000L
burn <- if (length(args) > 3) as.integer(args[[4]]) else 1000L

root <- Sys.getenv("TARNWICK_DATA", "/work/shared/data")
diabetes <- read.csv(file.path(root, "diabetes.csv"))
Xd <- scale(as.matrix(diabetes[, setdiff(names(diabetes), "y")]))
yd <- diabetes$y - mean(diabetes$y)

set.seed(8)
P <- 100L
N <- 200L
rho <- 0.7   # corr(x_j, x_k) = rho^|j - k|
Xs <- matrix(rnorm(N * P), N, P)
for (j in 2:P) Xs[, j] <- rho * Xs[, j - 1] + sqrt(1 - rho^2) * Xs[, j]
beta_s <- rep(0, P)
beta_s[c(5, 20, 40, 60, 85)] <- c(4, -3, 3, -5, 2.5)
ys <- drop(Xs %*% beta_s + rnorm(N))
designs <- list(diabetes = list(X = unname(Xd), y = yd),
                synthetic = list(X = Xs, y = ys))

# One chain; priors sig2 ~ IG(2, 1), nu ~ Gamma(2, 2), alpha ~ Beta(1, 1).
run_chain <- function(sampler, d, seed) {
  P <- ncol(d$X)
  N <- nrow(d$X)
  set.seed(seed)
  elapsed <- system.time(capture.output(out <- if (sampler == "triangles") {
    .C("bridge_regression", beta = double(P * nsamp), double(P * nsamp),
       double(P * nsamp), double(P * nsamp), sig2 = double(nsamp), tau = double(nsamp),
       alpha = double(nsamp), d$y, d$X, 2, 1, 2, 2, 1, 1, 0, 0, 0, P, N, nsamp, burn,
       0, FALSE, 0L, FALSE, PACKAGE = "Tarnwick")
  } else {
    .C("bridge_reg_stable", beta = double(P * nsamp), double(P * nsamp),
       sig2 = double(nsamp), tau = double(nsamp), alpha = double(nsamp), d$y, d$X,
       2, 1, 2, 2, 1, 1, 0, 0, 0, P, N, nsamp, burn, 0, FALSE, PACKAGE = "Tarnwick")
  }))[["elapsed"]]
  list(beta = matrix(out$beta, P), sig2 = out$sig2, tau = out$tau, alpha = out$alpha,
       seconds = elapsed)
}

samplers <- c("triangles", "normals")
runs <- list()
for (name in names(designs)) for (k in seq_len(chains)) for (s in samplers)
  runs[[paste(name, s, k)]] <- run_chain(s, designs[[name]], 1000 * k)

ess <- function(chain_list) sum(vapply(chain_list, function(v) coda::effectiveSize(v), 0))
rows <- list()
for (name in names(designs)) for (s in samplers) {
  rs <- runs[paste(name, s, seq_len(chains))]
  seconds <- sum(vapply(rs, function(r) r$seconds, 0))
  per_iteration <- seconds / (chains * (burn + nsamp))
  sampling <- per_iteration * nsamp * chains   # seconds spent on the stored draws
  P <- nrow(rs[[1]]$beta)
  coef_ess <- vapply(seq_len(P), function(j) ess(lapply(rs, function(r) r$beta[j, ])), 0)
  rhat <- function(get) coda::gelman.diag(coda::mcmc.list(lapply(rs, function(r) coda::mcmc(get(r)))),
                                           autoburnin = FALSE)$psrf[1, 1]
  rows[[length(rows) + 1]] <- data.frame(
    data = name, sampler = s, P = P,
    sec_per_1000 = 1000 * per_iteration,
    ess_s_slowest_beta = min(coef_ess) / sampling,
    slowest = which.min(coef_ess),
    ess_s_tau = ess(lapply(rs, function(r) r$tau)) / sampling,
    ess_s_alpha = ess(lapply(rs, function(r) r$alpha)) / sampling,
    ess_s_sig2 = ess(lapply(rs, function(r) r$sig2)) / sampling,
    rhat_alpha = rhat(function(r) r$alpha), rhat_sig2 = rhat(function(r) r$sig2))
}
table <- do.call(rbind, rows)
cat(sprintf("%d chains per sampler, burn-in %d, %d stored draws each; ESS summed over chains\n",
            chains, burn, nsamp))
print(format(table, digits = 3), row.names = FALSE)
ratio <- function(col, name) {
  t <- table[table$data == name, ]
  t[[col]][t$sampler == "normals"] / t[[col]][t$sampler == "triangles"]
}
for (name in names(designs)) {
  cat(sprintf("%s, normals / triangles: sec/1000 %.2f; ESS/s slowest beta %.2f, tau %.2f, alpha %.2f, sig2 %.2f\n",
              name, ratio("sec_per_1000", name), ratio("ess_s_slowest_beta", name),
              ratio("ess_s_tau", name), ratio("ess_s_alpha", name), ratio("ess_s_sig2", name)))
}
