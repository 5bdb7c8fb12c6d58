# Short chains that test something other than convergence: their fits may
# warn that the chains have not converged, and only that warning is let go.
unconverged_ok <- function(expr) {
  withCallingHandlers(expr, warning = function(w) {
    if (grepl("the chains may not have converged", conditionMessage(w), fixed = TRUE)) {
      invokeRestart("muffleWarning")
    }
  })
}
