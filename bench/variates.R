# Cost per variate of the variate entries, and of the user-level functions
# rtnorm, rtexp and rrtgamma, relative to rnorm(n) and (where the package
# truncnorm is installed) to truncnorm::rtruncnorm, measured in one R
# process: medians over interleaved repetitions. Not a test.
#   Rscript bench/variates.R [library]
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
args <- bench_start()

n <- 200000L
reps <- 9L

# count = 0 draws nothing: what remains is the copying of the arguments
# that .C does in and out, part of every entry's cost as R sees it.
entry_call <- function(name, ..., count = n) {
  params <- lapply(list(...), function(p) rep_len(as.double(p), n))
  x <- double(n)
  count <- as.integer(count)
  function() do.call(.C, c(list(name, x), params, list(count, PACKAGE = "Tarnwick", NAOK = TRUE)))
}

rtnorm_cases <- list(
  "rtnorm central wide [-4, 4]" = entry_call("rtnorm", -4, 4, 0, 1),
  "rtnorm central narrow [-0.5, 0.5]" = entry_call("rtnorm", -0.5, 0.5, 0, 1),
  "rtnorm one-sided tail [3, inf)" = entry_call("rtnorm", 3, Inf, 0, 1),
  "rtnorm one-sided tail [8, inf)" = entry_call("rtnorm", 8, Inf, 0, 1),
  "rtnorm far tail [5, 5.1]" = entry_call("rtnorm", 5, 5.1, 0, 1))
# Where sd t + mu would cancel: the draw is placed on the caller's scale.
rescaled_cases <- list(
  "rtnorm 1e8 sds out [1e-3, 2e-3]" = entry_call("rtnorm", 1e-3, 2e-3, -1000, 1e-5),
  "rtnorm narrow against sd [0, 1]" = entry_call("rtnorm", 0, 1, 1e15, 1e15))
stable_grid <- expand.grid(h = c(0, 1, 100, 1e4), alpha = c(0.25, 0.5, 0.75))
stable_cases <- setNames(
  lapply(seq_len(nrow(stable_grid)), function(i)
    entry_call("retstable_LD", stable_grid$alpha[i], 1, stable_grid$h[i])),
  sprintf("retstable_LD alpha = %.2f, h = %g", stable_grid$alpha, stable_grid$h))

cases <- c(list("rnorm(n)" = function() rnorm(n),
               ".C copies alone (rtnorm, n = 0)" = entry_call("rtnorm", 0, 1, 0, 1, count = 0)),
           rtnorm_cases, rescaled_cases, stable_cases)
times <- matrix(NA_real_, reps, length(cases), dimnames = list(NULL, names(cases)))
set.seed(1)
for (f in cases) f()  # warm up
for (r in seq_len(reps)) {
  for (k in seq_along(cases)) {
    gc(FALSE)
    times[r, k] <- system.time(cases[[k]]())[["elapsed"]]
  }
}
med <- apply(times, 2, median)
ns <- med / n * 1e9
ratio <- med / med[["rnorm(n)"]]

cat(sprintf("n = %d per call, median of %d runs\n\n", n, reps))
cat(sprintf("%-40s %10s %10s\n", "case", "ns/variate", "x rnorm"))
for (k in names(cases)) cat(sprintf("%-40s %10.1f %10.2f\n", k, ns[[k]], ratio[[k]]))

cat("\nrtnorm, worst regime relative to rnorm (target <= 3):",
    sprintf("%.2f", max(ratio[names(rtnorm_cases)])), "\n")
cat("rtnorm far in a tail or narrow against sd, worst relative to rnorm:",
    sprintf("%.2f", max(ratio[names(rescaled_cases)])), "\n")
cat("retstable_LD, cost at h = 1e4 relative to h = 1 (target <= 2):\n")
for (a in c(0.25, 0.5, 0.75)) {
  far <- sprintf("retstable_LD alpha = %.2f, h = %g", a, 1e4)
  near <- sprintf("retstable_LD alpha = %.2f, h = %g", a, 1)
  cat(sprintf("  alpha = %.2f: %.2f\n", a, med[[far]] / med[[near]]))
}

# ---- What a user calls --------------------------------------------------
# The six regimes of rtnorm, each as Tarnwick's rtnorm and as
# truncnorm::rtruncnorm with the same bounds; rtexp and rrtgamma beside.
regimes <- list("wide [-4, 4]" = c(-4, 4), "narrow [-0.5, 0.5]" = c(-0.5, 0.5),
                "tail [3, inf)" = c(3, Inf), "tail [8, inf)" = c(8, Inf),
                "far interval [5, 5.1]" = c(5, 5.1), "half line [-1, inf)" = c(-1, Inf))
peer <- requireNamespace("truncnorm", quietly = TRUE)
n <- 2000000L  # long enough for the timer's resolution
user <- list("rnorm(n)" = function() rnorm(n))
for (r in names(regimes)) {
  b <- regimes[[r]]
  user[[paste("rtnorm", r)]] <- local({b <- b; function() rtnorm(n, left = b[1], right = b[2])})
  if (peer) {
    user[[paste("truncnorm", r)]] <- local({b <- b; function() truncnorm::rtruncnorm(n, a = b[1], b = b[2])})
  }
}
user[["rtexp(n, rate = 2, left = 1)"]] <- function() rtexp(n, rate = 2, left = 1)
user[["rtexp(n, 2, left = 1, right = 2)"]] <- function() rtexp(n, rate = 2, left = 1, right = 2)
user[["rrtgamma(n, 2, 1, right = 1)"]] <- function() rrtgamma(n, 2, 1, right = 1)
user[["rrtgamma(n, 0.5, 1, right = 3)"]] <- function() rrtgamma(n, 0.5, 1, right = 3)
times <- matrix(NA_real_, reps, length(user), dimnames = list(NULL, names(user)))
for (f in user) f()
for (r in seq_len(reps)) {
  for (k in seq_along(user)) {
    gc(FALSE)
    times[r, k] <- system.time(user[[k]]())[["elapsed"]]
  }
}
med <- apply(times, 2, median)
cat(sprintf("\nThe user-level functions, n = %d per call, median of %d runs\n\n", n, reps))
cat(sprintf("%-40s %10s %10s %12s\n", "case", "ns/variate", "x rnorm", "x truncnorm"))
for (k in names(user)) {
  vs_peer <- ""
  if (peer && startsWith(k, "rtnorm ")) {
    vs_peer <- sprintf("%12.2f", med[[k]] / med[[sub("^rtnorm", "truncnorm", k)]])
  }
  cat(sprintf("%-40s %10.1f %10.2f %s\n", k, med[[k]] / n * 1e9, med[[k]] / med[["rnorm(n)"]],
              vs_peer))
}
if (peer) {
  worst <- max(vapply(names(regimes), function(r)
    med[[paste("rtnorm", r)]] / med[[paste("truncnorm", r)]], 0))
  cat(sprintf("\nrtnorm relative to truncnorm::rtruncnorm, worst regime (target <= 1.0): %.2f\n",
              worst))
} else {
  cat("\ntruncnorm is not installed: no comparison with truncnorm::rtruncnorm\n")
}
