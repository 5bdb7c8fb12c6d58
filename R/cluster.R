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
# each answer, after discarding what an earlier, interrupted call left. The
# answers are read as they come, from whichever worker has one, so that a
# worker that died is reported at once rather than after the others finish.
cluster_ask <- function(cl, nodes, fun, args_for) {
  tag <- cluster_tag()
  tagged <- function(fun, args, tag) {
    list(tag = tag, value = tryCatch(do.call(fun, args), error = function(e) {
      structure(conditionMessage(e), class = "try-error")
    }))
  }
  environment(tagged) <- globalenv()
  for (i in nodes) {
    sent <- tryCatch(parallel:::sendCall(cl[[i]], tagged, list(fun, args_for(i), tag)),
                     error = function(e) e)
    if (inherits(sent, "error")) {
      return(structure(list(node = i, message = conditionMessage(sent)), class = "lost_worker"))
    }
  }
  answers <- vector("list", length(nodes))
  waiting <- seq_along(nodes)
  stale <- 0L
  while (length(waiting) > 0L) {
    for (k in cluster_ready(cl, nodes, waiting)) {
      r <- tryCatch(parallel:::recvResult(cl[[nodes[k]]]), error = function(e) e)
      if (inherits(r, "error")) {
        return(structure(list(node = nodes[k], message = conditionMessage(r)), class = "lost_worker"))
      }
      if (is.list(r) && identical(r$tag, tag)) {
        answers[k] <- list(r$value)
        waiting <- setdiff(waiting, k)
      } else {
        stale <- stale + 1L
      }
    }
  }
  if (stale > 0L) {
    message(sprintf("'cl': discarded %d result%s left by an earlier call that was interrupted",
                    stale, if (stale > 1L) "s" else ""))
  }
  answers
}

# A tag that no other call of this session gives, made without drawing from
# the caller's random stream.
cluster_tag <- function() {
  cluster_calls$count <- cluster_calls$count + 1
  paste0("Tarnwick:", Sys.getpid(), ":", as.numeric(Sys.time()), ":", cluster_calls$count)
}
cluster_calls <- new.env()
cluster_calls$count <- 0

# The positions in 'waiting' whose worker has something to read (an answer,
# or the end of a connection whose worker died): those of socket nodes by
# waiting on all their sockets at once, a second at a time so that an
# interrupt lands soon; for nodes of another kind the first in line.
cluster_ready <- function(cl, nodes, waiting) {
  cons <- lapply(cl[nodes[waiting]], function(node) node$con)
  if (!all(vapply(cons, inherits, TRUE, what = "sockconn"))) return(waiting[1L])
  repeat {
    ready <- socketSelect(cons, timeout = 1)
    if (any(ready)) return(waiting[ready])
  }
}

# Makes sure that every worker of a cluster can load this package, looking
# first in the libraries of this session (where they exist on the worker).
# The worker function carries the global environment, so that sending it
# does not need the package on the worker.
prepare_cluster <- function(cl) {
  if (length(cl) == 0L) {
    fail("'cl' has no workers; make one with parallel::makeCluster(n) for n at least 1")
  }
  load_here <- function(libs) {
    libs <- libs[dir.exists(libs)]
    .libPaths(c(libs, .libPaths()))
    requireNamespace("Tarnwick", quietly = TRUE)
  }
  environment(load_here) <- globalenv()
  libs <- unique(c(dirname(getNamespaceInfo("Tarnwick", "path")), .libPaths()))
  answers <- cluster_ask(cl, seq_along(cl), load_here, function(i) list(libs))
  if (inherits(answers, "lost_worker")) {
    if (grepl("invalid connection", answers$message, fixed = TRUE)) {
      fail("'cl' has been stopped (parallel::stopCluster()); make a new one with parallel::makeCluster()")
    }
    fail("worker %d of 'cl' does not answer (%s); it has probably died, so stop the cluster and make a new one",
         answers$node, answers$message)
  }
  loaded <- vapply(answers, isTRUE, TRUE)
  if (!all(loaded)) {
    fail("'cl': package Tarnwick cannot be loaded on %d of the %d workers; install it there first",
         sum(!loaded), length(loaded))
  }
}

# Every chain on the cluster, from its start (run_chains()); the draws are
# those of any other backend.
run_on_cluster <- function(cl, streams, job) {
  prepare_cluster(cl)
  chunks <- parallel::splitIndices(length(streams), length(cl))
  nodes <- which(lengths(chunks) > 0L)
  run_chunk <- function(streams, job, chain) lapply(streams, chain, job = job)
  environment(run_chunk) <- globalenv()
  answers <- cluster_ask(cl, nodes, run_chunk,
                         function(i) list(streams[chunks[[i]]], job, run_start))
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
