# Sampling efficiency of the Gibbs samplers: both schemes (mixture of
# triangles, mixture of normals), each with its original chain and its
# improved chain (the joint draw of alpha and tau), general design, sigma^2,
# tau and alpha all sampled, on four designs (R/benchmark_designs.R):
# diabetes (N = 442, P = 10, from the package's data set), the correlated
# synthetic design (N = 200, P = 100), P > N (N = 100, P = 500, correlation
# 0.5 between neighbours, ten non-zero coefficients) and equicorrelated
# (N = 100, P = 50, correlation 0.9, five non-zero).
# For each design and chain: seconds per 1000 iterations; bulk effective
# draws per second (posterior::ess_bulk over the chains) of the slowest
# coefficient, of tau, of alpha, of sigma^2 and of the slowest parameter
# overall; and the largest rank-normalised split R-hat (posterior::rhat)
# over every parameter. The chains of one sampler run in parallel, one per
# core, each on one BLAS thread (the script restarts itself with
# OPENBLAS_NUM_THREADS=1 and OMP_NUM_THREADS=1 when they are not set so);
# seconds are each chain's elapsed time of the whole run over its
# iterations, summed over the chains, so that ESS/s is per core. Then the
# targets of bridge_reg()'s default chain (improved triangles): on the synthetic design
# its slowest-parameter ESS/s at least 30 times the best original chain's,
# and on every design at least 20 with R-hat below 1.01. Not a test.
#   Rscript bench/efficiency.R [library] [chains] [nsamp] [burn] [designs]
# designs: comma-separated names, by default all four.
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
args <- bench_start(one_thread = TRUE)
chains <- if (length(args) > 1) as.integer(args[[2]]) else 4L
nsamp <- if (length(args) > 2) as.integer(args[[3]]) else 10000L
burn <- if (length(args) > 3) as.integer(args[[4]]) else 1000L
design_names <- if (length(args) > 4) strsplit(args[[5]], ",")[[1]] else
  c("diabetes", "synthetic", "wide", "equicorrelated")
designs <- lapply(setNames(design_names, design_names), Tarnwick:::benchmark_design)
options(width = 250)

samplers <- list(
  list(scheme = "triangles", chain = "original"),
  list(scheme = "triangles", chain = "improved"),
  list(scheme = "normals", chain = "original"),
  list(scheme = "normals", chain = "improved"))

# One chain through the chain entry and the model build that bridge_reg()
# uses; priors sig2 ~ IG(2, 1), nu ~ Gamma(2, 2), alpha ~ Beta(1, 1). The
# original normal chain takes its fast coefficient draw when P > N, as
# bridge_reg() does; the improved one chooses it itself. Both chains of a
# scheme are given the burn-in as the host entries count it.
run_chain <- function(s, d, seed) {
  P <- ncol(d$X)
  N <- nrow(d$X)
  job <- list(method = s$scheme, chain = s$chain, ortho = FALSE, P = P, N = N)
  build <- Tarnwick:::draw_policy(job)$build
  prior <- c(2, 1, 2, 2, 1, 1)
  set.seed(seed)
  settings <- list(family = "gaussian", mixture = s$scheme, chain = s$chain, prior = prior,
                   known = c(0, 0, 0), nsamp = nsamp, burn = burn, ortho = FALSE, niter = 0L,
                   fast = P > N, thin = 1L, keep_latent = FALSE, build = build)
  elapsed <- system.time(capture.output(
    out <- .Call("bridge_chain_call", list(y = d$y, X = d$X), settings, PACKAGE = "Tarnwick")
  ))[["elapsed"]]
  list(beta = out$beta, sig2 = out$sig2, tau = out$tau, alpha = out$alpha,
       seconds = elapsed, build = build)
}

rows <- list()
for (name in names(designs)) for (s in samplers) {
  rs <- parallel::mclapply(seq_len(chains), function(k) run_chain(s, designs[[name]], 1000 * k),
                           mc.cores = chains, mc.preschedule = FALSE)
  per_iteration <- sum(vapply(rs, function(r) r$seconds, 0)) / (chains * (burn + nsamp))
  sampling <- per_iteration * nsamp * chains   # seconds spent on the stored draws
  P <- nrow(rs[[1]]$beta)
  draws <- function(get) vapply(rs, get, numeric(nsamp))
  beta <- lapply(seq_len(P), function(j) draws(function(r) r$beta[j, ]))
  scalars <- list(tau = draws(function(r) r$tau), alpha = draws(function(r) r$alpha),
                  sig2 = draws(function(r) r$sig2))
  coef_ess <- vapply(beta, posterior::ess_bulk, 0)
  ess <- vapply(scalars, posterior::ess_bulk, 0)
  rhat <- max(vapply(c(beta, scalars), posterior::rhat, 0))
  rows[[length(rows) + 1]] <- data.frame(
    design = name, scheme = s$scheme, chain = s$chain, build = rs[[1]]$build, P = P,
    sec_per_1000 = 1000 * per_iteration,
    ess_s_beta = min(coef_ess) / sampling, ess_s_tau = ess[["tau"]] / sampling,
    ess_s_alpha = ess[["alpha"]] / sampling, ess_s_sig2 = ess[["sig2"]] / sampling,
    ess_s_slowest = min(coef_ess, ess) / sampling,
    slowest = c(paste0("beta", which.min(coef_ess)), names(ess))[which.min(c(min(coef_ess), ess))],
    ess_slowest = min(coef_ess, ess), max_rhat = rhat)
  cat(sprintf("done: %s, %s %s\n", name, s$scheme, s$chain))
}
table <- do.call(rbind, rows)
cat(sprintf("\n%d chains per sampler, burn-in %d, %d stored draws each; one BLAS thread\n",
            chains, burn, nsamp))
print(format(table, digits = 3), row.names = FALSE)

default_scheme <- "triangles"
is_default <- function(t) t$scheme == default_scheme & t$chain == "improved"
cat(sprintf("\nDefault chain (improved %s) against the targets:\n", default_scheme))
for (name in names(designs)) {
  t <- table[table$design == name, ]
  default <- t[is_default(t), ]
  best_original <- max(t$ess_s_slowest[t$chain == "original"])
  best_other <- max(t$ess_s_slowest[!is_default(t)])
  cat(sprintf("%-15s slowest ESS/s %8.1f (target >= 20: %s), max R-hat %.4f (target < 1.01: %s); %.1fx the best original chain, %.2fx the best other chain\n",
              name, default$ess_s_slowest, if (default$ess_s_slowest >= 20) "met" else "NOT met",
              default$max_rhat, if (default$max_rhat < 1.01) "met" else "NOT met",
              default$ess_s_slowest / best_original, default$ess_s_slowest / best_other))
}
if ("synthetic" %in% names(designs)) {
  t <- table[table$design == "synthetic", ]
  ratio <- t$ess_s_slowest[is_default(t)] / max(t$ess_s_slowest[t$chain == "original"])
  cat(sprintf("synthetic: default / best original slowest ESS/s = %.1f (target >= 30: %s)\n",
              ratio, if (ratio >= 30) "met" else "NOT met"))
}
