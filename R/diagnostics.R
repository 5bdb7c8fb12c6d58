# Convergence diagnostics of the chains, in the rank-normalised forms of
# Vehtari, Gelman, Simpson, Carpenter and Buerkner (2021, Bayesian
# Analysis): split R-hat as the larger of the bulk (ranks) and tail (ranks of
# the distance from the median) versions, bulk ESS on the ranks, and tail
# ESS as the smaller ESS of the indicators of the 5 % and 95 % quantiles.
# Every function takes a matrix of draws, one column per chain.

# Each chain cut into its halves (the middle draw of an odd length left
# out), so that a chain that drifts shows as chains that disagree.
split_chains <- function(draws) {
  n <- nrow(draws)
  half <- n %/% 2L
  cbind(draws[seq_len(half), , drop = FALSE],
        draws[n - half + seq_len(half), , drop = FALSE])
}

# Normal scores of the pooled ranks (Blom's offset 3/8).
rank_normalise <- function(draws) {
  r <- rank(draws, ties.method = "average")
  array(stats::qnorm((r - 3 / 8) / (length(r) + 1 / 4)), dim(draws))
}

# Draws that carry no information for a diagnostic: too few, not finite,
# or all the same.
uninformative <- function(draws) {
  nrow(draws) < 4L || !all(is.finite(draws)) ||
    diff(range(draws)) <= 1e-12 * max(abs(draws))
}

# The potential scale reduction of the columns as chains.
psrf <- function(draws) {
  n <- nrow(draws)
  within <- mean(apply(draws, 2L, stats::var))
  between <- n * stats::var(colMeans(draws))
  sqrt(((n - 1) / n * within + between / n) / within)
}

# Autocovariances of one chain at lags 0..n-1 (the biased estimate, divided
# by n), by FFT with zero padding.
autocovariance <- function(x) {
  n <- length(x)
  m <- stats::nextn(2L * n)
  f <- stats::fft(c(x - mean(x), double(m - n)))
  Re(stats::fft(Conj(f) * f, inverse = TRUE))[seq_len(n)] / (m * n)
}

# Effective sample size of the columns as chains: autocorrelations from
# the within- and between-chain variances, summed in pairs while the pairs
# stay positive (Geyer's initial positive sequence), made monotone, and
# bounded so that the ESS stays below S log10(S) draws.
ess_chains <- function(draws) {
  n <- nrow(draws)
  chains <- ncol(draws)
  acov <- vapply(seq_len(chains), function(k) autocovariance(draws[, k]), double(n))
  acov <- matrix(acov, n, chains)
  mean_var <- mean(acov[1L, ]) * n / (n - 1)
  var_plus <- mean_var * (n - 1) / n
  if (chains > 1L) var_plus <- var_plus + stats::var(colMeans(draws))
  rho <- 1 - (mean_var - rowMeans(acov)) / var_plus
  rho[1L] <- 1
  kept <- double(n)
  kept[1:2] <- rho[1:2]
  t <- 0L
  even <- rho[1L]
  odd <- rho[2L]
  while (t < n - 5L && is.finite(even + odd) && even + odd > 0) {
    t <- t + 2L
    even <- rho[t + 1L]
    odd <- rho[t + 2L]
    if (is.finite(even + odd) && even + odd >= 0) kept[t + 1:2] <- c(even, odd)
  }
  last <- t
  if (is.finite(even) && even > 0) kept[last + 1L] <- even
  # monotone: no pair larger than the pair before it
  t <- 0L
  while (t <= last - 4L) {
    t <- t + 2L
    if (kept[t + 1L] + kept[t + 2L] > kept[t - 1L] + kept[t]) {
      kept[t + 1:2] <- (kept[t - 1L] + kept[t]) / 2
    }
  }
  total <- n * chains
  tau <- -1 + 2 * sum(kept[seq_len(last)]) + kept[last + 1L]
  total / max(tau, 1 / log10(total))
}

rhat_rank <- function(draws) {
  if (uninformative(draws)) return(NA_real_)
  halves <- split_chains(draws)
  bulk <- psrf(rank_normalise(halves))
  tail <- psrf(rank_normalise(split_chains(abs(draws - stats::median(draws)))))
  max(bulk, tail)
}

ess_bulk <- function(draws) {
  if (uninformative(draws) || nrow(draws) < 6L) return(NA_real_)
  ess_chains(rank_normalise(split_chains(draws)))
}

ess_tail <- function(draws) {
  if (uninformative(draws) || nrow(draws) < 6L) return(NA_real_)
  halves <- split_chains(draws)
  q <- stats::quantile(draws, c(0.05, 0.95), names = FALSE)
  min(ess_chains((halves <= q[1L]) + 0), ess_chains((halves <= q[2L]) + 0))
}

# One row per variable of an iterations x chains x variables array:
# rank-normalised split R-hat, bulk ESS and tail ESS.
convergence_table <- function(draws) {
  variables <- dimnames(draws)$variable
  rows <- lapply(seq_along(variables), function(j) {
    one <- matrix(draws[, , j], nrow = dim(draws)[1L])
    c(Rhat = rhat_rank(one), ess_bulk = ess_bulk(one), ess_tail = ess_tail(one))
  })
  table <- do.call(rbind, rows)
  rownames(table) <- variables
  attr(table, "draws_sum") <- sum(draws)
  table
}

# The warning at the end of a fit when a parameter's split R-hat is above
# 1.01 or its bulk ESS below 100 per chain, naming the worst parameters
# and what to try. Returns the table, invisibly.
warn_convergence <- function(fit, table = convergence_table(as.array(fit))) {
  rhat <- table[, "Rhat"]
  ess <- table[, "ess_bulk"]
  high <- which(!is.na(rhat) & rhat > 1.01)
  low <- which(!is.na(ess) & ess < 100 * fit$chains)
  if (length(high) + length(low) == 0L) return(invisible(table))
  name_some <- function(which, values, fmt) {
    which <- which[order(values[which], decreasing = fmt == "R-hat")]
    shown <- utils::head(which, 5L)
    text <- paste(sprintf("%s (%s)", names(values)[shown],
                          formatC(values[shown], digits = if (fmt == "R-hat") 3 else 0,
                                  format = "f")), collapse = ", ")
    if (length(which) > length(shown)) {
      text <- sprintf("%s and %d more", text, length(which) - length(shown))
    }
    text
  }
  parts <- c(if (length(high)) sprintf("split R-hat above 1.01: %s", name_some(high, rhat, "R-hat")),
             if (length(low)) sprintf("bulk ESS below %d (100 per chain): %s",
                                      100L * fit$chains, name_some(low, ess, "ESS")))
  # The binomial family has the mixture of normals only.
  other <- if (identical(fit$family, "binomial")) character() else
    setdiff(c("triangles", "normals"), fit$method)
  advice <- sprintf("run longer chains (larger 'nsamp' and 'burn')%s, and look at summary() and plot(fit, type = \"trace\")",
                    if (length(other) == 1L) sprintf(", or try method = \"%s\"", other) else "")
  warning(sprintf("the chains may not have converged; %s. Try: %s.",
                  paste(parts, collapse = "; "), advice), call. = FALSE)
  invisible(table)
}
