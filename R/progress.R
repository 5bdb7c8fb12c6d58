# Progress through progressr, when it is installed: the progressor of
# 'steps' steps of the calling function (finished when 'envir' is left,
# also by an error), or NULL without progressr. progressr shows it only
# under the caller's handlers (progressr::with_progress(), or
# progressr::handlers(global = TRUE)); with none, nothing is shown.
new_progress <- function(steps, envir = parent.frame()) {
  if (!requireNamespace("progressr", quietly = TRUE)) return(NULL)
  progressr::progressor(steps = steps, envir = envir)
}
