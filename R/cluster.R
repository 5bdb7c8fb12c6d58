# Chains on a cluster from parallel::makeCluster(), dealt to the workers in
# contiguous chunks, one chunk per worker, as parLapply() deals them.
#
# A call interrupted on the master (or stopped by a time limit) leaves the
# workers computing, and their results unread in the connections, where
# the next use of the cluster would take them for its own answers. Every
# use therefore begins by asking each worker for a tagged answer and
# discarding whatever arrives before it: that waits for chains still
# running from the interrupted call, and leaves the cluster as good as new.
# A worker that died or failed gives one error that names its chains.

# Sends fun(...) to every worker in 'nodes' (indices into cl) and returns
# each answer, after discarding what an earlier, interrupted call left.
cluster_ask <- function(cl, nodes, fun, args_for) {
  tag <- paste0("Tarnwick:", Sys.getpid(), ":", as.numeric(Sys.time()), ":", sample.int(1e9, 1L))
  tagged <- function(fun, args, tag) {
    list(tag = tag, value = tryCatch(do.call(fun, args), error = function(e) {
      structure(conditionMessage(e), class = "try-error")
    }))
  }
  environment(tagged) <- globalenv()
  for (i in nodes) parallel:::sendCall(cl[[i]], tagged, list(fun, args_for(i), tag))
  answers <- vector("list", length(nodes))
  stale <- 0L
  for (k in seq_along(nodes)) {
    repeat {
      r <- tryCatch(parallel:::recvResult(cl[[nodes[k]]]), error = function(e) e)
      if (inherits(r, "error")) {
        return(structure(list(node = nodes[k], message = conditionMessage(r)), class = "lost_worker"))
      }
      if (is.list(r) && identical(r$tag, tag)) break
      stale <- stale + 1L
    }
    answers[k] <- list(r$value)
  }
  if (stale > 0L) {
    message(sprintf("'cl': discarded %d result%s left by an earlier call that was interrupted",
                    stale, if (stale > 1L) "s" else ""))
  }
  answers
}

# Makes sure that every worker of a cluster can load this package, looking
# first in the libraries of this session (where they exist on the worker).
# The worker function carries the global environment, so that sending it
# does not need the package on the worker.
prepare_cluster <- function(cl) {
  load_here <- function(libs) {
    libs <- libs[dir.exists(libs)]
    .libPaths(c(libs, .libPaths()))
    requireNamespace("Tarnwick", quietly = TRUE)
  }
  environment(load_here) <- globalenv()
  libs <- unique(c(dirname(getNamespaceInfo("Tarnwick", "path")), .libPaths()))
  answers <- cluster_ask(cl, seq_along(cl), load_here, function(i) list(libs))
  if (inherits(answers, "lost_worker")) {
    fail("worker %d of 'cl' does not answer (%s); it has probably died, so stop the cluster and make a new one",
         answers$node, answers$message)
  }
  loaded <- vapply(answers, isTRUE, TRUE)
  if (!all(loaded)) {
    fail("'cl': package Tarnwick cannot be loaded on %d of the %d workers; install it there first",
         sum(!loaded), length(loaded))
  }
}

# Every chain on the cluster; the draws are those of any other backend.
run_on_cluster <- function(cl, streams, job) {
  prepare_cluster(cl)
  chunks <- parallel::splitIndices(length(streams), length(cl))
  nodes <- which(lengths(chunks) > 0L)
  run_chunk <- function(streams, job, chain) lapply(streams, chain, job = job)
  environment(run_chunk) <- globalenv()
  answers <- cluster_ask(cl, nodes, run_chunk,
                         function(i) list(streams[chunks[[i]]], job, run_chain))
  if (inherits(answers, "lost_worker")) {
    fail("%s: worker %d of 'cl' stopped answering (%s); it has probably died, so stop the cluster and make a new one",
         chain_names(chunks[[answers$node]]), answers$node, answers$message)
  }
  for (k in seq_along(nodes)) {
    if (inherits(answers[[k]], "try-error")) {
      fail("%s failed on worker %d of 'cl': %s", chain_names(chunks[[nodes[k]]]), nodes[k],
           sub("\n$", "", as.character(answers[[k]])))
    }
  }
  unlist(answers, recursive = FALSE)
}

chain_names <- function(chains) {
  sprintf("chain%s %s", if (length(chains) > 1L) "s" else "", paste(chains, collapse = ", "))
}
