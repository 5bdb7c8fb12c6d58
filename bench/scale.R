# How the samplers scale: seconds per iteration of the general drivers as
# N grows, the Gaussian coefficient draw for P > N against the Cholesky
# draw, the cost of building the model, and the peak memory of a run
# against the size of its output. Not a test.
#
#   Rscript bench/scale.R [--lib=DIR] [--before=DIR] [--reps=K] [section ...]
#
# Sections: iterations, fast, startup, memory (all by default). --lib is the
# library holding the build under test (default: the installed package);
# --before names a library holding an earlier build, which the sections
# iterations, startup and memory then measure too, interleaved with the
# current one, and report as ratios. Every measurement runs in a fresh R
# process, so that one build's memory peak or BLAS threads do not reach the
# next, and times are medians of --reps runs (default 3).
#
# An earlier build for --before, for instance the commit before a change:
#   git archive <commit> | tar -x -C /tmp/before-src
#   R CMD INSTALL -l /tmp/before-lib /tmp/before-src

source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
args <- commandArgs(trailingOnly = TRUE)
script <- bench_script()
child_task <- bench_option("child")

# ---- What a child process does ----------------------------------------

load_build <- function(lib) {
  if (identical(lib, "")) library(Tarnwick) else library(Tarnwick, lib.loc = lib)
}

design <- function(N, P, seed = 1) {
  set.seed(seed)
  X <- matrix(rnorm(N * P), N, P)
  beta <- c(rnorm(min(P, 10), sd = 2), rep(0, P - min(P, 10)))
  list(X = X, y = as.double(X %*% beta + rnorm(N)), N = N, P = P)
}

# One run of a general (not orthogonal) driver with burn = 0; returns the
# elapsed seconds of the whole call and the driver's own sampling seconds.
run_driver <- function(driver, d, nsamp) {
  P <- d$P
  n <- as.integer(nsamp)
  call <- switch(driver,
    triangles = function() .C("bridge_regression",
      double(P * n), double(P * n), double(P * n), double(P * n),
      double(n), double(n), double(n), d$y, d$X,
      2, 1, 2, 2, 1, 1, 0, 0, 0, as.integer(P), as.integer(d$N), n, 0L,
      runtime = 0, FALSE, 0L, FALSE, PACKAGE = "Tarnwick"),
    normals = , normals_fast = , normals_ortho = function() .C(
      if (driver == "normals_fast") "bridge_reg_stable_fast" else "bridge_reg_stable",
      double(P * n), double(P * n), double(n), double(n), double(n), d$y, d$X,
      2, 1, 2, 2, 1, 1, 0, 0, 0, as.integer(P), as.integer(d$N), n, 0L,
      runtime = 0, driver == "normals_ortho", PACKAGE = "Tarnwick"))
  elapsed <- system.time(capture.output(out <- call()))[["elapsed"]]
  list(elapsed = elapsed, runtime = out$runtime)
}

# Output bytes of a run: every array the entry writes.
output_bytes <- function(driver, P, nsamp) {
  per_coef <- if (driver == "triangles") 4 else 2
  8 * (per_coef * P * nsamp + 3 * nsamp + 1)
}

# Seconds per iteration: the driver's sampling seconds over nsamp - 1
# iterations, nsamp chosen from a short run so that the sampling phase
# lasts about `target` seconds. The driver measures processor time, which
# counts every thread of the process: the parent runs this with a single
# BLAS thread, so that it is also the elapsed time.
per_iteration <- function(driver, d, reps, target = 0.5) {
  probe <- run_driver(driver, d, 3)$runtime / 2
  n <- max(2, min(1e6, round(target / max(probe, 1e-7))))
  median(replicate(reps, run_driver(driver, d, n + 1)$runtime / n))
}

# Seconds per iteration in elapsed time, with the BLAS threads the process
# has: a run of n iterations less a run of none, n grown fourfold until the
# iterations take at least twice as long as the rest of the call (and a
# second), within what the output arrays can hold.
per_iteration_wall <- function(driver, d, reps, target = 1) {
  run_driver(driver, d, 2)
  none <- median(replicate(reps, run_driver(driver, d, 1)$elapsed))
  largest <- max(5, floor(2e7 / d$P))
  n <- 5
  while (n < largest && run_driver(driver, d, n + 1)$elapsed - none < max(target, 2 * none))
    n <- min(4 * n, largest)
  (median(replicate(reps, run_driver(driver, d, n + 1)$elapsed)) - none) / n
}

# Seconds to start a run: one call with a single stored sample and no
# burn-in, so no iteration; the model's construction dominates it.
startup <- function(driver, d, reps) {
  median(replicate(reps, run_driver(driver, d, 1)$elapsed))
}

# Peak resident memory that one call adds to the process, in bytes:
# the high-water mark is reset just before the call.
peak_memory <- function(driver, d, nsamp) {
  status <- function(key) {
    line <- grep(paste0("^", key, ":"), readLines("/proc/self/status"), value = TRUE)
    as.numeric(sub("^[^0-9]*([0-9]+).*$", "\\1", line)) * 1024
  }
  gc(FALSE)
  writeLines("5", "/proc/self/clear_refs")
  before <- status("VmRSS")
  run_driver(driver, d, nsamp)
  status("VmHWM") - before
}

if (!is.null(child_task)) {
  load_build(bench_option("lib", ""))
  task <- eval(parse(text = child_task))
  d <- design(task$N, task$P)
  value <- switch(task$what,
    iteration = per_iteration(task$driver, d, task$reps),
    iteration_wall = per_iteration_wall(task$driver, d, task$reps),
    startup = startup(task$driver, d, task$reps),
    memory = peak_memory(task$driver, d, task$nsamp))
  cat("RESULT", deparse(value), "\n")
  quit(save = "no")
}

# ---- The parent: tasks in children, tables ----------------------------

lib <- bench_option("lib", "")
before <- bench_option("before")
reps <- as.integer(bench_option("reps", "3"))
sections <- grep("^--", args, value = TRUE, invert = TRUE)
if (length(sections) == 0) sections <- c("iterations", "fast", "startup", "memory")

# Runs one task in a fresh R process; with one_thread its BLAS has a
# single thread.
in_child <- function(build, ..., one_thread = FALSE) {
  task <- deparse(list(...), width.cutoff = 500L)
  env <- if (one_thread) c("OPENBLAS_NUM_THREADS=1", "OMP_NUM_THREADS=1") else character()
  out <- system2("Rscript", c(shQuote(script), shQuote(paste0("--child=", paste(task, collapse = ""))),
                              shQuote(paste0("--lib=", build))),
                 stdout = TRUE, stderr = FALSE, env = env)
  line <- grep("^RESULT ", out, value = TRUE)
  if (length(line) == 0) return(NA_real_)
  eval(parse(text = sub("^RESULT ", "", line[[length(line)]])))
}

has_entry <- function(name) {
  out <- system2("Rscript", c("-e", shQuote(sprintf(
    "%s; cat(is.loaded('%s', PACKAGE = 'Tarnwick'))",
    if (identical(lib, "")) "library(Tarnwick)" else sprintf("library(Tarnwick, lib.loc = '%s')", lib),
    name))), stdout = TRUE, stderr = FALSE)
  identical(tail(out, 1), "TRUE")
}

builds <- c(current = lib)
if (!is.null(before)) builds <- c(builds, before = before)
fmt <- function(x, digits = 3) ifelse(is.na(x), "-", formatC(x, digits = digits, format = "g"))

if ("iterations" %in% sections) {
  drivers <- c("triangles", if (has_entry("bridge_reg_stable")) "normals")
  Ns <- c(1e3, 1e4, 1e5, 1e6)
  P <- 50
  cat(sprintf("\n== Seconds per iteration at P = %d, general drivers (median of %d)\n", P, reps))
  cat("   iterations timed by the driver with one BLAS thread; start-up: elapsed time of\n")
  cat("   one call without iterations (model construction and copies), all BLAS threads\n\n")
  cat(sprintf("%-10s %-8s %9s %12s %12s %10s\n", "driver", "build", "N", "us/iter",
              "start-up s", "vs N=1e3"))
  for (driver in drivers) for (b in names(builds)) {
    base <- NA
    for (N in Ns) {
      it <- in_child(builds[[b]], what = "iteration", driver = driver, N = N, P = P, reps = reps,
                     one_thread = TRUE)
      st <- in_child(builds[[b]], what = "startup", driver = driver, N = N, P = P, reps = reps)
      if (is.na(base)) base <- it
      cat(sprintf("%-10s %-8s %9.0f %12s %12s %10s\n", driver, b, N, fmt(it * 1e6),
                  fmt(st), fmt(it / base)))
    }
  }
  cat("\ntarget: time per iteration at N = 1e6 at most 1.5x the time at N = 1e3\n")
}

if ("fast" %in% sections) {
  if (!has_entry("bridge_reg_stable_fast")) {
    cat("\n== Fast Gaussian draw: the build has no entry bridge_reg_stable_fast; skipped\n")
  } else {
    N <- 100
    Ps <- c(500, 1000, 2000, 5000)
    cat(sprintf("\n== Normal-mixture sampler at N = %d, seconds per iteration: Cholesky draw against\n   the fast draw (median of %d)\n",
                N, reps))
    cat("   one BLAS thread: seconds timed by the driver; all threads: elapsed seconds.\n")
    cat("   rest: an iteration of the orthogonal driver, whose coefficient draw is O(P):\n")
    cat("   the lambda, sig2, tau and alpha draws that both general drivers make too, so\n")
    cat("   that iteration - rest estimates the coefficient draw alone.\n\n")
    cat(sprintf("%6s %-12s %12s %12s %12s %8s %8s\n", "P", "BLAS", "Cholesky s", "fast s",
                "rest s", "ratio", "draws"))
    for (P in Ps) for (one in c(TRUE, FALSE)) {
      what <- if (one) "iteration" else "iteration_wall"
      t <- vapply(c("normals", "normals_fast", "normals_ortho"), function(driver)
        in_child(lib, what = what, driver = driver, N = N, P = P, reps = reps, one_thread = one), 0)
      cat(sprintf("%6d %-12s %12s %12s %12s %8s %8s\n", P, if (one) "one thread" else "all threads",
                  fmt(t[[1]]), fmt(t[[2]]), fmt(t[[3]]), fmt(t[[1]] / t[[2]]),
                  # The estimate is noise when the fast draw is lost in the rest.
                  if (t[[2]] - t[[3]] > 0.1 * t[[2]]) fmt((t[[1]] - t[[3]]) / (t[[2]] - t[[3]])) else "-"))
    }
    cat("\ntarget: the fast path at least 20x faster at P = 2000\n")
  }
}

if ("startup" %in% sections) {
  Ps <- c(500, 2000, 5000)
  cat(sprintf("\n== Start-up of the triangle driver (one call, no iteration; median of %d, 1 at P = 5000)\n\n",
              reps))
  cat(sprintf("%6s %6s %12s %12s %8s\n", "P", "N", "current s", "before s", "ratio"))
  for (P in Ps) for (N in c(P / 2, 2 * P)) {
    k <- if (P >= 5000) 1L else reps
    now <- in_child(lib, what = "startup", driver = "triangles", N = N, P = P, reps = k)
    then <- if (is.null(before)) NA else
      in_child(before, what = "startup", driver = "triangles", N = N, P = P, reps = k)
    cat(sprintf("%6d %6d %12s %12s %8s\n", P, N, fmt(now), fmt(then), fmt(then / now)))
  }
}

if ("memory" %in% sections) {
  cases <- list(list(driver = "triangles", N = 1e6, P = 50, nsamp = 1000),
                list(driver = "triangles", N = 1000, P = 50, nsamp = 1e5),
                list(driver = "triangles", N = 1000, P = 2000, nsamp = 200))
  cat("\n== Peak memory a run adds to the R process (MB), against its output and its X\n\n")
  cat(sprintf("%-10s %8s %6s %7s %-8s %10s %10s %8s %10s %8s\n", "driver", "N", "P", "nsamp",
              "build", "peak MB", "output MB", "x output", "X MB", "x X"))
  for (cs in cases) for (b in names(builds)) {
    peak <- in_child(builds[[b]], what = "memory", driver = cs$driver, N = cs$N, P = cs$P,
                     nsamp = cs$nsamp)
    out <- output_bytes(cs$driver, cs$P, cs$nsamp)
    xb <- 8 * cs$N * cs$P
    cat(sprintf("%-10s %8.0f %6.0f %7.0f %-8s %10s %10s %8s %10s %8s\n", cs$driver, cs$N, cs$P,
                cs$nsamp, b, fmt(peak / 2^20, 4), fmt(out / 2^20, 4), fmt(peak / out),
                fmt(xb / 2^20, 4), fmt(peak / xb)))
  }
}
