# The regression and EM entries, called straight through .C with counts that
# are missing, negative or too large for their blocks. The .C interface
# cannot tell the entry how long the arrays are, so a bad count must be
# refused with an error on the console, before any draw and without a
# single write to the output arrays (here filled with 7), and a negative
# burn-in must not become 2^32 - 1 iterations.
entry_call <- function(entry, P, N, nsamp, burn) {
  y <- c(1.3, 0.2, -0.9, 1.6, 0.5)
  X <- c(1, 0.4, -0.8, 1.2, 0.1, 0.8, 0.6, -0.5, 1, 0.3)
  seven <- function(n) rep(7, n)
  switch(entry,
    bridge_regression = .C("bridge_regression", seven(6), seven(6), seven(6), seven(6),
      seven(3), seven(3), seven(3), y, X, 2, 1, 2, 2, 1, 1, 0, 0, 0, P, N, nsamp, burn,
      0, FALSE, 0L, FALSE, PACKAGE = "Tarnwick", NAOK = TRUE)[c(1:7, 23)],
    bridge_reg_stable = .C("bridge_reg_stable", seven(6), seven(6), seven(3), seven(3),
      seven(3), y, X, 2, 1, 2, 2, 1, 1, 0, 0, 0, P, N, nsamp, burn, 0, FALSE,
      PACKAGE = "Tarnwick", NAOK = TRUE)[c(1:5, 21)],
    bridge_reg_stable_fast = .C("bridge_reg_stable_fast", seven(6), seven(6), seven(3),
      seven(3), seven(3), y, X, 2, 1, 2, 2, 1, 1, 0, 0, 0, P, N, nsamp, burn, 0, FALSE,
      PACKAGE = "Tarnwick", NAOK = TRUE)[c(1:5, 21)],
    bridge_EM = .C("bridge_EM", seven(2), y, X, 1, 0.5, P, N, 1e6, 1e-8, 10L, FALSE,
      PACKAGE = "Tarnwick", NAOK = TRUE)[c(1, 10)])
}

test_that("missing, negative and oversized counts are refused without a write", {
  counts <- data.frame(
    what = c("P missing", "P negative", "N negative", "N missing", "nsamp missing",
             "nsamp negative", "burn negative", "P too large"),
    P = c(NA, -1L, 2L, 2L, 2L, 2L, 2L, 2147483647L),
    N = c(5L, 5L, -1L, NA, 5L, 5L, 5L, 5L),
    nsamp = c(3L, 3L, 3L, 3L, NA, -1L, 3L, 3L),
    burn = c(2L, 2L, 2L, 2L, 2L, 2L, -1L, 2L))
  for (entry in c("bridge_regression", "bridge_reg_stable", "bridge_reg_stable_fast",
                  "bridge_EM")) {
    for (i in seq_len(nrow(counts))) {
      c <- counts[i, ]
      # EM has neither nsamp nor burn.
      if (entry == "bridge_EM" && grepl("nsamp|burn", c$what)) next
      label <- paste(entry, c$what)
      setTimeLimit(elapsed = hang_limit, transient = TRUE)
      console <- capture.output(out <- entry_call(entry, c$P, c$N, c$nsamp, c$burn))
      setTimeLimit()
      expect(any(grepl("^Error: ", console)), paste(label, "prints no error"))
      arrays <- out[-length(out)]
      expect(all(unlist(arrays) == 7), paste(label, "writes to the output arrays"))
      flag <- out[[length(out)]]
      expect(flag == if (entry == "bridge_EM") -1 else 0,
             paste(label, "reports", flag, "in its runtime or work count"))
    }
  }
})
