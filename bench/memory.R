# The peak resident memory that a fit (or a variate call) adds to the R
# process, against the size of its data and its outputs. Not a test.
#
#   Rscript bench/memory.R [--lib=DIR] [--before=DIR] [--skip-before=CASE,...]
#                          [--chain=improved|original] [case ...]
#
# Every measurement runs in a fresh R process: the data are made first
# (without temporary copies), the peak is then reset through
# /proc/self/clear_refs and read back as VmHWM from /proc/self/status
# after the call, so that the figure is what the call itself added. --lib
# is the library under test (default: the installed package); --before a
# library with an earlier build, measured the same way and printed beside.
# Cases too large for the earlier build on a shared machine can be left to
# the current build with --skip-before. --chain picks the fits' chain (the
# default one, "improved", unless given).
#
# An earlier build for --before, for instance the commit before a change:
#   git archive <commit> | tar -x -C /tmp/before-src
#   R CMD INSTALL -l /tmp/before-lib /tmp/before-src

source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
args <- commandArgs(trailingOnly = TRUE)
script <- bench_script()

cases <- list(
  "triangles N=1e6 P=50" = list(kind = "fit", method = "triangles", N = 1e6, P = 50, nsamp = 1000),
  "normals N=1e6 P=50" = list(kind = "fit", method = "normals", N = 1e6, P = 50, nsamp = 1000),
  "triangles N=1e6 P=50 unnamed" = list(kind = "fit", method = "triangles", N = 1e6, P = 50,
                                        nsamp = 1000, names = FALSE),
  "triangles N=1e6 P=50 formula" = list(kind = "fit", method = "triangles", N = 1e6, P = 50,
                                        nsamp = 1000, formula = TRUE),
  "triangles N=1000 P=2000" = list(kind = "fit", method = "triangles", N = 1000, P = 2000, nsamp = 200),
  "normals N=1000 P=2000 unnamed" = list(kind = "fit", method = "normals", N = 1000, P = 2000,
                                         nsamp = 200, names = FALSE),
  "normals N=1000 P=2000" = list(kind = "fit", method = "normals", N = 1000, P = 2000, nsamp = 200),
  "triangles latent N=200 P=500" = list(kind = "fit", method = "triangles", N = 200, P = 500,
                                        nsamp = 4000, keep_latent = TRUE),
  "normals fast N=100 P=5000" = list(kind = "fit", method = "normals", N = 100, P = 5000, nsamp = 200),
  "normals fast N=100 P=20000" = list(kind = "fit", method = "normals", N = 100, P = 20000, nsamp = 200),
  "rnorm(1e7)" = list(kind = "rnorm", n = 1e7),
  "rtnorm(1e7)" = list(kind = "rtnorm", n = 1e7))

peak_mb <- function() {
  line <- grep("^VmHWM:", readLines("/proc/self/status"), value = TRUE)
  as.numeric(sub("^VmHWM:\\s*([0-9]+) kB$", "\\1", line)) / 1024
}

reset_peak <- function() {
  invisible(gc(FALSE))
  writeLines("5", "/proc/self/clear_refs")
}

# ---- What a child process does ----------------------------------------

child <- bench_option("child")
if (!is.null(child)) {
  lib <- bench_option("lib", "")
  suppressPackageStartupMessages(
    if (identical(lib, "")) library(Tarnwick) else library(Tarnwick, lib.loc = lib))
  case <- cases[[child]]
  data_mb <- 0
  out_mb <- 0
  if (case$kind == "fit") {
    set.seed(1)
    X <- rnorm(case$N * case$P)
    dim(X) <- c(case$N, case$P)
    if (!isFALSE(case$names)) colnames(X) <- paste0("x", seq_len(case$P))
    y <- drop(X[, 1:10] %*% rnorm(10, sd = 2)) + rnorm(case$N)
    if (isTRUE(case$formula)) {
      # The data frame takes the place of X; the columns are moved, not copied.
      X <- structure(c(lapply(seq_len(case$P), function(j) X[, j]), list(y)),
                     names = c(paste0("x", seq_len(case$P)), "y"),
                     class = "data.frame", row.names = c(NA, -case$N))
      invisible(gc(FALSE))
    }
    data_mb <- (object.size(X) + if (isTRUE(case$formula)) 0 else object.size(y)) / 2^20
    reset_peak()
    base <- peak_mb()
    settings <- list(method = case$method, nsamp = case$nsamp, burn = 50, chains = 1, seed = 1,
                     prior = bridge_prior(sig2_shape = 1, sig2_scale = 1),
                     chain = bench_option("chain", "improved"), keep_latent = isTRUE(case$keep_latent))
    fit <- if (isTRUE(case$formula)) {
      do.call(bridge_reg, c(list(y ~ ., data = X), settings))
    } else {
      do.call(bridge_reg, c(list(X, y), settings))
    }
    added <- peak_mb() - base
    out_mb <- object.size(fit$draws) / 2^20
  } else {
    reset_peak()
    base <- peak_mb()
    x <- if (case$kind == "rnorm") rnorm(case$n) else rtnorm(case$n, left = 1)
    added <- peak_mb() - base
    out_mb <- object.size(x) / 2^20
  }
  cat(sprintf("%.1f %.1f %.1f\n", data_mb, out_mb, added))
  quit(save = "no")
}

# ---- The parent: one fresh process per case and build ----------------

measure <- function(name, lib) {
  out <- system2(file.path(R.home("bin"), "Rscript"),
                 c("--vanilla", shQuote(script), shQuote(paste0("--child=", name)), paste0("--lib=", lib),
                   paste0("--chain=", bench_option("chain", "improved"))),
                 stdout = TRUE, stderr = FALSE)
  as.numeric(strsplit(tail(out, 1), " ")[[1]])
}

chosen <- setdiff(args, grep("^--", args, value = TRUE))
if (length(chosen) == 0) chosen <- names(cases)
lib <- bench_option("lib", "")
before <- bench_option("before")
skip_before <- strsplit(bench_option("skip-before", ""), ",")[[1]]

cat(sprintf("Peak resident memory added by the call (MB), in a fresh process per case; chain = \"%s\"\n\n",
            bench_option("chain", "improved")))
cat(sprintf("%-28s %8s %8s %9s %7s %9s %7s\n", "case", "data", "outputs", "added",
            "ratio", "before", "ratio"))
results <- list()
for (name in chosen) {
  now <- measure(name, lib)
  old <- if (!is.null(before) && !(name %in% skip_before)) measure(name, before) else c(NA, NA, NA)
  # The ratio of a fit is to the data plus the outputs, of a variate call
  # to rnorm(n) of the same length.
  ref <- if (cases[[name]]$kind == "fit") now[1] + now[2] else NA
  results[[name]] <- c(now, old[3])
  cat(sprintf("%-28s %8.1f %8.1f %9.1f %7s %9s %7s\n", name, now[1], now[2], now[3],
              if (is.na(ref)) "" else sprintf("%.2f", now[3] / ref),
              if (is.na(old[3])) "-" else sprintf("%.1f", old[3]),
              if (is.na(old[3]) || is.na(ref)) "" else sprintf("%.2f", old[3] / ref)))
}
if (all(c("rnorm(1e7)", "rtnorm(1e7)") %in% names(results))) {
  cat(sprintf("\nrtnorm(1e7) relative to rnorm(1e7) (target <= 1.5): %.2f\n",
              results[["rtnorm(1e7)"]][3] / results[["rnorm(1e7)"]][3]))
}
cat("Targets: a fit at most 1.5 x (data + outputs), a tall fit (N = 1e6, P = 50) at most 1.5 x X,\n",
    "one with P = 2000, N = 1000 at most 2 x X plus the draws; the fast draw at P = 20000 below 512 MB.\n",
    "The formula case adds what model.frame() and model.matrix() make, as for lm().\n",
    "The draws are written once, into the fit's arrays: the case with the latent variables kept\n",
    "(outputs above the data) shows it. The improved normal chain at P > N (the collapsed scale\n",
    "step) holds, beside the standardised copy of X, the N x N kernel X diag(1/lambda) X' and the\n",
    "workspace of its eigen-decomposition (LAPACK's dsyevd: 2 N^2 more), 3 N^2 doubles in all,\n",
    "1.5 x X at P = 2N; --chain=original (the fast draw alone: one N x N matrix, factored in place)\n",
    "shows the chain without them. Every fit adds some MB that do not grow with X (code, BLAS buffers).\n",
    sep = "")
