# Runs NUTS in Stan on each data set of an RDS file and writes, for each,
# the posterior means and their Monte Carlo standard errors to another:
#   Rscript nuts_means.R program.stan boost_include data.rds out.rds
# test-families-stan.R runs it in a process of its own: compiling the
# program runs its tools through processx, whose SIGCHLD handler would
# take over the test session's, leaving every child forked after it
# unreaped (and R's shutdown unable to end them).
args <- commandArgs(trailingOnly = TRUE)
model <- suppressMessages(rstan::stan_model(args[1], boost_lib = args[2]))
out <- lapply(readRDS(args[3]), function(data) {
  # NUTS meets the cusp of the bridge prior at 0 with a few divergent
  # transitions; its means are compared all the same, within their errors.
  stan <- suppressWarnings(rstan::sampling(model, data = data, chains = 2, iter = 4000,
                                           seed = 33, refresh = 0,
                                           control = list(adapt_delta = 0.95)))
  list(mean = colMeans(as.matrix(stan)), se = rstan::summary(stan)$summary[, "se_mean"])
})
saveRDS(out, args[4])
