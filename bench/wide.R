# The chains when predictors outnumber observations: the improved triangle
# chain, the improved normal chain (alpha and tau jointly given the
# coefficients, then the non-centred tau step), the collapsed normal chain
# (tau and sig2 drawn with the coefficients integrated out, then the
# coefficients, then the quantile move of alpha) and the transport chain
# (the same with the transport move of alpha and tau, which carries the
# small coefficients along, in place of the quantile move, then three
# sweeps of the coefficients with their lambdas integrated out, from a
# sparse lasso start: the default when P > N), on AR(1) designs, corr(x_j, x_k) = 0.5^|j - k|:
#   wide      N = 100, P = 500, ten non-zero (R/benchmark_designs.R)
#   p5000     N = 200, P = 5000, twenty non-zero
#   p20000    N = 200, P = 20000, twenty non-zero; only the collapsed and
#             the transport chains (the others need hours), fewer draws
# with y = X b + N(0, 1) and priors sig2 ~ IG(1, 1), nu ~ Gamma(2, 2),
# alpha ~ Beta(1, 1). For each: the chains' wall time (4 chains on 4 cores,
# one BLAS thread each), milliseconds per iteration and their ratio to the
# O(N^2 P) floor (one X X' product, tcrossprod, timed in the same run),
# bulk ESS per second of sampling of tau, alpha, sig2 and the slowest
# coefficient (posterior::ess_bulk over the chains; seconds summed over the
# chains, so per core), the slowest of the four per second of the fit's
# wall time, and the largest rank-normalised split R-hat of the scalars.
# Not a test.
#   Rscript bench/wide.R [library] [designs] [chains] [schemes]
# designs: comma-separated names, by default all three; schemes:
# comma-separated words of the chains' names (e.g. transport), by default
# all of them. The script is one
# expression that ends by quitting, so that R has read all of it before it
# runs: an edit of the file during a run (R reads a script as it goes)
# cannot append a fragment of the new text to the old one.
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
local({
args <- bench_start(one_thread = TRUE)
design_names <- if (length(args) > 1) strsplit(args[[2]], ",")[[1]] else c("wide", "p5000", "p20000")
chains <- if (length(args) > 2) as.integer(args[[3]]) else 4L
schemes <- if (length(args) > 3) strsplit(args[[4]], ",")[[1]] else NULL
options(width = 200)

# Draw counts per design: the targets' runs for P = 500 and 5000.
runs <- list(wide = c(nsamp = 3000, burn = 1000), p5000 = c(nsamp = 2500, burn = 500),
             p20000 = c(nsamp = 1000, burn = 1000))

ar1_design <- function(N, P, seed) {
  set.seed(seed)
  x <- matrix(rnorm(N * P), N, P)
  for (j in 2:P) x[, j] <- 0.5 * x[, j - 1] + sqrt(0.75) * x[, j]
  b <- replace(numeric(P), round(seq(P / 40, P, length.out = 20)),
               rep(c(3, -2, 2.5, -3, 2, 1.5, -2, 3, -1.5, 2), 2))
  y <- drop(x %*% b + rnorm(N))
  list(X = scale(x, scale = FALSE), y = y - mean(y))
}
make_design <- function(name) switch(name,
  wide = Tarnwick:::benchmark_design("wide"),
  p5000 = ar1_design(200, 5000, 24),
  p20000 = ar1_design(200, 20000, 25))

all_chains <- list(
  list(name = "triangles improved", mixture = "triangles", chain = "improved"),
  list(name = "normals improved", mixture = "normals", chain = "improved"),
  list(name = "normals collapsed", mixture = "normals", chain = "collapsed"),
  list(name = "normals transport", mixture = "normals", chain = "transport"))
chains_of <- function(name) {
  listed <- if (name == "p20000") all_chains[3:4] else all_chains
  if (is.null(schemes)) return(listed)
  Filter(function(s) any(vapply(schemes, grepl, TRUE, s$name, fixed = TRUE)), listed)
}

run_chain <- function(s, d, n, seed) {
  prior <- c(1, 1, 2, 2, 1, 1)
  set.seed(seed)
  settings <- list(family = "gaussian", mixture = s$mixture, chain = s$chain, prior = prior,
                   known = c(0, 0, 0), nsamp = as.integer(n[["nsamp"]]),
                   burn = as.integer(n[["burn"]]), ortho = FALSE, niter = 0L, fast = FALSE,
                   thin = 1L, keep_latent = FALSE, build = "wide")
  elapsed <- system.time(capture.output(out <- .Call("bridge_chain_call",
    list(y = d$y, X = d$X), settings, PACKAGE = "Tarnwick")))[["elapsed"]]
  list(beta = out$beta, sig2 = out$sig2, tau = out$tau, alpha = out$alpha, seconds = elapsed)
}

rows <- list()
for (name in design_names) {
  d <- make_design(name)
  n <- runs[[name]]
  floor_s <- median(replicate(5, system.time(for (i in 1:20) tcrossprod(d$X))[["elapsed"]] / 20))
  for (s in chains_of(name)) {
    wall <- system.time(rs <- parallel::mclapply(seq_len(chains), function(k)
      run_chain(s, d, n, 1000 * k), mc.cores = chains, mc.preschedule = FALSE))[["elapsed"]]
    per_iteration <- sum(vapply(rs, function(r) r$seconds, 0)) / (chains * sum(n))
    sampling <- per_iteration * n[["nsamp"]] * chains
    draws <- function(get) vapply(rs, get, numeric(n[["nsamp"]]))
    scalars <- list(tau = draws(function(r) r$tau), alpha = draws(function(r) r$alpha),
                    sig2 = draws(function(r) r$sig2))
    coef_ess <- vapply(seq_len(ncol(d$X)), function(j)
      posterior::ess_bulk(draws(function(r) r$beta[j, ])), 0)
    ess <- vapply(scalars, posterior::ess_bulk, 0)
    rows[[length(rows) + 1]] <- data.frame(
      design = name, N = nrow(d$X), P = ncol(d$X), chain = s$name, wall_s = wall,
      ms_per_iter = 1000 * per_iteration, per_floor = per_iteration / floor_s,
      ess_tau = ess[["tau"]], ess_alpha = ess[["alpha"]], ess_sig2 = ess[["sig2"]],
      ess_s_tau = ess[["tau"]] / sampling, ess_s_alpha = ess[["alpha"]] / sampling,
      ess_s_sig2 = ess[["sig2"]] / sampling, ess_s_beta = min(coef_ess) / sampling,
      slowest_per_wall_s = min(ess, coef_ess) / wall,
      rhat_scalars = max(vapply(scalars, posterior::rhat, 0)),
      rhat_beta = max(vapply(seq_len(ncol(d$X)), function(j)
        posterior::rhat(draws(function(r) r$beta[j, ])), 0)))
    cat(sprintf("done: %s, %s\n", name, s$name))
  }
}
table <- do.call(rbind, rows)
cat(sprintf("\n%d chains each, one BLAS thread; per_floor: seconds per iteration over one X X' product\n",
            chains))
print(format(table, digits = 4), row.names = FALSE)
quit(save = "no")
})
