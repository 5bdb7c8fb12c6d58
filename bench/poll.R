# The cost of one interrupt poll: the unwinding poll that every long loop of
# the library makes (it holds R's jump and unwinds the C++ stack when R
# wants to stop) against the plain R_CheckUserInterrupt, each timed over
# --polls polls (2e7) in a test entry that does nothing else, --reps times
# (9), interleaved. Prints nanoseconds per poll (medians) and the ratio of
# the two in each round. Not a test. The test entries are in a build for
# the tests only:
#
#   TARNWICK_PROBES=1 R CMD INSTALL --preclean -l DIR .
#   Rscript bench/poll.R [--lib=DIR] [--polls=N] [--reps=R]

source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
lib <- bench_option("lib", "")
polls <- as.numeric(bench_option("polls", "2e7"))
reps <- as.integer(bench_option("reps", "9"))
load_tarnwick(lib)
if (!is.loaded("host_poll_probe", PACKAGE = "Tarnwick"))
  stop("this Tarnwick was built without its test entries: install it with TARNWICK_PROBES=1")

seconds <- function(entry) {
  system.time(.C(entry, polls, PACKAGE = "Tarnwick"))[["elapsed"]]
}
times <- vapply(seq_len(reps), function(k) {
  c(unwinding = seconds("host_poll_probe"), plain = seconds("host_plain_poll_probe"))
}, c(unwinding = 0, plain = 0))

ns <- apply(times, 1, median) / polls * 1e9
cat(sprintf("%d rounds of %.0f polls each (medians)\n", reps, polls))
cat(sprintf("  unwinding poll: %6.1f ns\n", ns[["unwinding"]]))
cat(sprintf("  plain poll:     %6.1f ns\n", ns[["plain"]]))
cat(sprintf("  ratio unwinding / plain: %.2f (median of the rounds' ratios)\n",
            median(times["unwinding", ] / times["plain", ])))
