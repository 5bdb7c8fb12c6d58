# Changes to the session that must be undone whatever ends the call: the
# console capture of every entry call, and the random stream a chain runs on.

# Runs enter(), then 'expr', then leave() with what enter() returned,
# whatever ends 'expr' (an error, an interrupt, a time limit). enter() and
# leave() run with interrupts, and with them time limits, held off, and
# leave() is registered in the same held-off stretch as enter() returns, so
# that no condition can land between a change and the registration of its
# undoing, nor cut the undoing short. 'expr' itself runs interruptible.
bracket <- function(enter, leave, expr) {
  suspendInterrupts(bracket_held(enter, leave, expr))
}

bracket_held <- function(enter, leave, expr) {
  state <- enter()
  on.exit(leave(state))
  allowInterrupts(expr)
}

# Runs 'expr' with the console captured; the lines are shown as they come
# when 'show' is TRUE. Returns the value and the lines. The clean-up removes
# the sink added here (and any that 'expr' left above it), never one the
# caller had, so that the console is as it was, also when captures nest.
# The lines are read in the clean-up too: readLines() opens a connection
# of its own, which a condition landing in it would leave open.
with_console <- function(expr, show) {
  capture <- new.env()
  divert <- function() {
    capture$depth <- sink.number()
    capture$file <- tempfile("console")
    capture$con <- file(capture$file, open = "w")
    sink(capture$con, split = show)
    capture
  }
  restore <- function(capture) {
    while (sink.number() > capture$depth) sink()
    close(capture$con)
    if (isTRUE(capture$done)) capture$lines <- readLines(capture$file, warn = FALSE)
    unlink(capture$file)
  }
  value <- bracket(divert, restore, {
    value <- expr
    capture$done <- TRUE
    value
  })
  list(value = value, lines = capture$lines)
}
