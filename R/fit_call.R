# What a fitted object keeps of the call that made it, shared by the fits,
# modes and paths: the call as its generic's, and the formula's terms.

# What predict() needs from a formula fit.
keep_formula <- function(fit, design, call) {
  fit$call <- generic_call(call)
  fit$terms <- design$terms
  fit$xlevels <- design$xlevels
  fit$contrasts <- design$contrasts
  fit$na.action <- design$na.action
  fit
}

# A method's matched call as a call of its generic, bridge_reg(...) for
# bridge_reg.formula(...), so that it prints as the user wrote it and
# update() can evaluate it again.
generic_call <- function(call) {
  call[[1L]] <- as.name(sub("[.](formula|default)$", "", deparse(call[[1L]])))
  call
}
