# The set-up of a fit's chains: the linear model built once from the
# standardised design (its decomposition, X'X, X'y), with the BLAS on the
# caller's thread count, and read by every chain, which then runs on one
# thread (chain_blas_threads()). A chain of the linear model used to build
# it itself, on its one thread: at N = 4000, P = 2000 the decomposition
# alone took seconds per chain (bench/blas_threads.R).
#
# Serial chains read it in this session and forked ones inherit it. An
# external pointer does not travel, so chains on a cluster or a future plan
# are sent its parts (chain_setup_parts()), from which each makes the same
# model again without decomposing X: the draws of a seed are the same on
# every backend. Since a BLAS on several threads may round otherwise than
# on one, they are those of the chains before the set-up was shared (each
# built its model on its one thread) when the set-up runs on one thread
# too: options(tarnwick.setup_threads = 1).

# The thread count of the set-up: option "tarnwick.setup_threads", NA (the
# default) for the BLAS as the caller has it.
setup_blas_threads <- function() {
  n <- getOption("tarnwick.setup_threads", NA_integer_)
  if (length(n) == 1L && is.na(n)) return(NA_integer_)
  check_count(n, "option tarnwick.setup_threads", lower = 1)
}

# The set-up of the job's design and build, or NULL for a family whose
# chains build their own (the family's shared_setup). What the build prints
# (that X'X is singular) is shown only in verbose fits, as the chains' text.
chain_setup <- function(job, family) {
  if (!isTRUE(family$shared_setup)) return(NULL)
  build <- function() {
    .Call("bridge_setup_call", list(y = job$y, X = job$X), job$build, PACKAGE = "Tarnwick")
  }
  run <- with_console(with_blas_threads(setup_blas_threads(),
                                        entry_step(build(), "the set-up of the chains")),
                      show = isTRUE(job$show))
  run$value$setup
}

# Frees the set-up's model now (it holds X'X and the decomposition, P x P
# matrices each) instead of whenever the garbage collector finds it.
free_chain_setup <- function(setup) {
  if (!is.null(setup)) .Call("bridge_setup_free_call", setup, PACKAGE = "Tarnwick")
  invisible()
}

# What the chains of another process need of the set-up: its parts, a list
# of the model's members (XX, the decomposition, ...) that travels; NULL
# for no set-up.
chain_setup_parts <- function(setup) {
  if (is.null(setup)) return(NULL)
  .Call("bridge_setup_parts_call", setup, PACKAGE = "Tarnwick")$parts
}
