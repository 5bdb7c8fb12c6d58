# Cost of Polya-Gamma draws and of binomial fits as the number of trials
# grows. A whole b up to 20 sums b exact PG(1, z) draws; beyond that the
# draw is the truncated gamma series, whose cost does not grow with b. The
# script prints the time of a PG(b, z) draw relative to PG(1, z), and the
# elapsed seconds of a default bridge_reg() binomial fit (4 chains one
# after the other, BLAS on one thread) with 1, 2000 and 2^31 - 1 trials per
# row, medians over the repetitions. Not a test.
#   Rscript bench/binomial_trials.R [library] [reps]
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
args <- bench_start(one_thread = TRUE)
reps <- if (length(args) > 1) as.integer(args[[2]]) else 3L
median_time <- function(f) {
  stats::median(vapply(seq_len(reps), function(i) system.time(f())[["elapsed"]], 0))
}

cat("Polya-Gamma draws, seconds per draw relative to PG(1, z):\n")
n <- 20000L
for (z in c(0, 2, 10)) {
  base <- median_time(function() rpg(n, 1, z))
  for (b in c(20, 21, 2000, 2^31 - 1)) {
    t <- median_time(function() rpg(n, b, z))
    cat(sprintf("  z = %-3g b = %-10.0f %7.2f us per draw, %6.1f x PG(1, z)\n",
                z, b, 1e6 * t / n, t / base))
  }
}

set.seed(30)
N <- 200L
P <- 5L
x <- matrix(rnorm(N * P), N, P)
eta <- drop(x %*% c(0.5, -0.5, 0.25, 0, 0))
cat(sprintf("\nbridge_reg(family = binomial), N = %d, P = %d, default draws, 4 chains:\n", N, P))
base <- NULL
for (trials in c(1, 2000, 2^31 - 1)) {
  yb <- stats::rbinom(N, trials, stats::plogis(eta))
  y <- if (trials == 1) yb else cbind(yb, trials - yb)
  t <- median_time(function() bridge_reg(x, y, family = "binomial", chains = 4, cores = 1,
                                         seed = 1, verbose = FALSE))
  if (is.null(base)) base <- t
  cat(sprintf("  %10.0f trials per row: %6.2f s, %5.2f x one trial per row\n", trials, t, t / base))
}
