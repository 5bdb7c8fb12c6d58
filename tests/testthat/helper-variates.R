# Calls a variate entry with every parameter recycled to length n and
# returns the filled vector x.
draw_entry <- function(name, n, ...) {
  params <- lapply(list(...), function(p) rep_len(as.double(p), n))
  do.call(.C, c(list(name, double(n)), unname(params),
                list(as.integer(n), PACKAGE = "Tarnwick", NAOK = TRUE)))[[1]]
}

# Same, also returning what the entry printed on the console.
draw_entry_text <- function(name, n, ...) {
  x <- NULL
  text <- capture.output(x <- draw_entry(name, n, ...))
  list(x = x, text = text)
}

# Distribution function of N(mu, sd^2) restricted to (a, b); each tail is
# taken on its own side so that far tails keep their digits.
ptnorm <- function(q, a, b, mu = 0, sd = 1) {
  za <- (a - mu) / sd
  zb <- (b - mu) / sd
  z <- (pmin(pmax(q, a), b) - mu) / sd
  if (za > 0) {
    (pnorm(za, lower.tail = FALSE) - pnorm(z, lower.tail = FALSE)) /
      (pnorm(za, lower.tail = FALSE) - pnorm(zb, lower.tail = FALSE))
  } else {
    (pnorm(z) - pnorm(za)) / (pnorm(zb) - pnorm(za))
  }
}

# Kolmogorov-Smirnov p-value of x against the distribution function cdf.
# Ties come from the 32-bit resolution of the host's uniforms.
ks_p <- function(x, cdf) suppressWarnings(ks.test(x, cdf)$p.value)

# Draws n values for one row of a table of truncated-normal cases (entry,
# left, right, mu, sd) through its entry, with the console text;
# rtnorm_left takes no right bound.
draw_row <- function(row, n) {
  if (row$entry == "rtnorm_left") {
    draw_entry_text(row$entry, n, row$left, row$mu, row$sd)
  } else {
    draw_entry_text(row$entry, n, row$left, row$right, row$mu, row$sd)
  }
}
