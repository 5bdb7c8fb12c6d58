# Progress through progressr, when it is installed: the progressor of
# 'steps' steps of the calling function (finished when 'envir' is left,
# also by an error), or NULL without progressr. progressr shows it only
# under the caller's handlers (progressr::with_progress(), or
# progressr::handlers(global = TRUE)); with none, nothing is shown.
new_progress <- function(steps, envir = parent.frame()) {
  if (!progressr_available()) return(NULL)
  progressr::progressor(steps = steps, envir = envir)
}

# Whether progressr can be used. Not requireNamespace(), which answers
# FALSE to any error while it runs: a time limit or an error landing there
# would be swallowed, and the fit would carry on past it.
progressr_available <- function() {
  isNamespaceLoaded("progressr") ||
    !is.null(tryCatch(loadNamespace("progressr"), packageNotFoundError = function(e) NULL))
}
