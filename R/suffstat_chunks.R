# Statistics from chunks of rows: a list of chunks, a function that returns
# the next chunk, or one data frame; a list of sources summarised in
# parallel. Only one chunk is in memory at a time, and the rows are read
# once.

#' @rdname bridge_suffstat
#' @export
bridge_suffstat.list <- function(x, response, predictors = NULL, ..., parallel = FALSE) {
  if (length(x) == 0L) fail("'x' is an empty list of chunks")
  if (all(vapply(x, inherits, TRUE, "bridge_suffstat"))) {
    reject_unknown(...)
    return(merge_suffstat(x))
  }
  if (!isFALSE(parallel)) {
    return(parallel_suffstat(x, response, predictors, ..., parallel = parallel))
  }
  reject_unknown(...)
  check_column_names(response, predictors)
  # NULL elements are skipped: in a list they are not the end of the data.
  x <- x[!vapply(x, is.null, TRUE)]
  if (length(x) == 0L) fail("'x' holds no chunk, only NULL")
  k <- 0L
  next_chunk <- function() {
    k <<- k + 1L
    if (k <= length(x)) x[[k]]
  }
  read_chunks(next_chunk, numeric_chunks(response, predictors), total = length(x))
}

#' @rdname bridge_suffstat
#' @export
bridge_suffstat.function <- function(x, response, predictors = NULL, ...) {
  reject_unknown(...)
  check_column_names(response, predictors)
  read_chunks(x, numeric_chunks(response, predictors))
}

#' @rdname bridge_suffstat
#' @export
bridge_suffstat.data.frame <- function(x, y, response, predictors = NULL, ...) {
  if (!missing(y)) {
    if (!missing(response) || !is.null(predictors)) {
      fail("give either 'y', or 'response' (and 'predictors'), not both")
    }
    return(bridge_suffstat.default(x, y, ...))
  }
  bridge_suffstat.list(list(x), response, predictors, ...)
}

check_column_names <- function(response, predictors) {
  if (missing(response) || !is.character(response) || length(response) != 1L ||
      is.na(response)) {
    fail("'response' must be the name of the response column")
  }
  if (!is.null(predictors) && (!is.character(predictors) || anyNA(predictors) ||
                               length(predictors) < 1L)) {
    fail("'predictors' must be NULL or the names of the predictor columns")
  }
}

# The preparation of chunks of numeric columns: the response and the
# predictors (by default every other column of the first chunk), as a
# checked matrix.
numeric_chunks <- function(response, predictors) {
  function(chunk, k) {
    if (is.null(predictors)) predictors <<- setdiff(colnames(chunk), response)
    list(z = chunk_columns(chunk, response, predictors, k), names = c(predictors, response),
         dropped = 0)
  }
}

# Reads chunks from next_chunk() until it returns NULL; prepare(chunk, k)
# turns chunk k into list(z, names, dropped): the matrix of its columns
# (predictors, response last), their names and the count of rows it left
# out. Long reads report their progress through progressr, when the
# caller has asked for it (progressr::with_progress() or handlers(global =
# TRUE)).
read_chunks <- function(next_chunk, prepare, total = NULL) {
  progress <- chunk_progress(total)
  acc <- NULL
  dropped <- 0
  k <- 0L
  repeat {
    chunk <- next_chunk()
    if (is.null(chunk)) break
    k <- k + 1L
    part <- prepare(chunk, k)
    chunk <- NULL
    if (is.null(acc)) acc <- new_accumulator(part$names)
    if (!identical(part$names, acc$names)) {
      fail("chunk %d gives the columns '%s', unlike the first chunk", k,
           paste(part$names, collapse = "', '"))
    }
    acc <- accumulate(acc, part$z)
    dropped <- dropped + part$dropped
    part <- NULL
    collect_chunk_garbage()
    progress(acc$n + if (is.null(acc$held)) 0 else nrow(acc$held))
  }
  if (is.null(acc)) fail("no chunk was read: the first call returned NULL")
  finish_accumulator(acc, dropped)
}

# The working copies of a chunk are garbage once it is added; a collection
# of the youngest generation (cheap, whatever else the session holds)
# frees them before the next chunk is read, so that the memory stays near
# that of one chunk rather than of the several that R would otherwise let
# pile up between its own collections.
collect_chunk_garbage <- function() invisible(gc(verbose = FALSE, full = FALSE))

# A function of the rows read so far that signals progress through
# progressr when it is installed: one step per chunk out of 'total' when
# the number of chunks is known, else a message with the rows.
chunk_progress <- function(total = NULL, envir = parent.frame()) {
  p <- new_progress(if (is.null(total)) 1L else total, envir)
  if (is.null(p)) return(function(rows) NULL)
  function(rows) {
    p(sprintf("%.0f rows", rows), amount = if (is.null(total)) 0 else 1)
  }
}
