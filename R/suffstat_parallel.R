# Statistics of several sources (files, queries, shards), each summarised
# on its own worker of the session's future plan and merged: the same
# statistics as one pass over all of their rows, up to rounding.

parallel_suffstat <- function(x, response, predictors, ..., parallel) {
  if (!isTRUE(parallel)) fail("'parallel' must be TRUE or FALSE")
  if (!requireNamespace("future.apply", quietly = TRUE)) {
    fail("'parallel = TRUE' needs the package future.apply")
  }
  check_column_names(response, predictors)
  x <- x[!vapply(x, is.null, TRUE)]
  if (length(x) == 0L) fail("'x' holds no source, only NULL")
  libs <- unique(c(dirname(getNamespaceInfo("Tarnwick", "path")), .libPaths()))
  parts <- future.apply::future_lapply(x, summarise_source, response = response,
                                       predictors = predictors, libs = libs, ...,
                                       future.seed = TRUE, future.chunk.size = 1L,
                                       future.packages = character())
  merge_suffstat(parts)
}

# The worker's side: one source, which is a chunk of rows, a list of them,
# or a function that returns the next chunk (called on the worker, so that
# it can open its file or connection there). Its environment is set to the
# global one below, so that sending it does not need the package before
# the worker has found it.
summarise_source <- function(source, response, predictors, libs, ...) {
  libs <- libs[dir.exists(libs)]
  .libPaths(c(libs, .libPaths()))
  ns <- asNamespace("Tarnwick")
  if (is.data.frame(source) || is.matrix(source)) source <- list(source)
  get("bridge_suffstat", envir = ns)(source, response = response, predictors = predictors, ...)
}
environment(summarise_source) <- globalenv()
