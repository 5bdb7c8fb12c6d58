# What the benchmark scripts share. Each sources it first, from its own
# folder:
#   source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE),
#                                                      value = TRUE))), "preamble.R"))

# The path of the running script.
bench_script <- function() {
  normalizePath(sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE)[[1L]]))
}

# The value of the script's argument --name=value, or default when it has
# none.
bench_option <- function(name, default = NULL) {
  hit <- grep(paste0("^--", name, "="), commandArgs(trailingOnly = TRUE), value = TRUE)
  if (length(hit) == 0) default else sub(paste0("^--", name, "="), "", hit[[1]])
}

# Evaluates expr with the package's function 'name' replaced by 'value',
# and puts the package's own back afterwards, however expr ends.
with_replaced <- function(name, value, expr) {
  ns <- asNamespace("Tarnwick")
  real <- get(name, envir = ns)
  unlockBinding(name, ns)
  assign(name, value, envir = ns)
  on.exit({
    assign(name, real, envir = ns)
    lockBinding(name, ns)
  })
  expr
}

# Runs the script again with the BLAS and OpenMP on one thread, unless it
# already runs so, and ends with that run's exit status. The BLAS reads
# its thread count when it loads, so the count cannot be set later.
on_one_blas_thread <- function() {
  if (Sys.getenv("OPENBLAS_NUM_THREADS") == "1" && Sys.getenv("OMP_NUM_THREADS") == "1") {
    return(invisible())
  }
  status <- system2(file.path(R.home("bin"), "Rscript"),
                    c(shQuote(bench_script()), shQuote(commandArgs(trailingOnly = TRUE))),
                    env = c("OPENBLAS_NUM_THREADS=1", "OMP_NUM_THREADS=1"))
  quit(save = "no", status = status)
}

# Loads the package from the library 'lib', or the installed one when lib
# is NULL, NA or "".
load_tarnwick <- function(lib = NULL) {
  installed <- length(lib) == 0L || is.na(lib[[1L]]) || !nzchar(lib[[1L]])
  suppressPackageStartupMessages(
    if (installed) library(Tarnwick) else library(Tarnwick, lib.loc = lib[[1L]]))
}

# The start of a script whose first argument is the library: on one BLAS
# thread when 'one_thread', the package loaded; returns the arguments.
bench_start <- function(one_thread = FALSE) {
  if (one_thread) on_one_blas_thread()
  args <- commandArgs(trailingOnly = TRUE)
  load_tarnwick(args[1])
  args
}
