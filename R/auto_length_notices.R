# What the automatic length tells the user besides the printed fit: that a
# long wait is coming, as soon as it can be foreseen, and, when a cap
# stopped the rounds short of their targets, a warning that says so. The
# notices read the clock only; the draws never depend on them.

# A wait is long, and worth a message, when more than this many seconds
# of it are still to come; the first round is judged once it has run
# this long (earlier, its pace is mostly the set-up's).
long_wait_seconds <- 60
first_look_seconds <- 10

# The two looks at the wait of a fit of the rule started at 'start' (on
# the rule's clock), each of which messages at most once: watch(), told
# how many iterations the chains of the first round have run since it was
# last told (through the chains' progress reports, watched_progress()),
# foresees the end of that round; after_first(), given the first round's
# fit, the shortfall, the draws of the next round and the seconds per
# iteration, foresees the rounds still to come.
long_wait <- function(rule, args, start) {
  clock <- rule$clock
  # read once the fit has checked chains and cores
  hint <- function() {
    serial <- is.null(args$cl) && args$cores <= 1 && args$chains > 1
    if (!serial) return("")
    sprintf(" The %d chains run one after another; cores = %d runs them at once.",
            as.integer(args$chains), as.integer(args$chains))
  }
  cap <- sprintf("the time cap of %g s (nsamp = auto_length(max_seconds = ...) sets another)",
                 rule$max_seconds)
  done <- 0
  told <- FALSE
  watch <- function(iterations, total) {
    done <<- done + iterations
    elapsed <- clock() - start
    if (told || elapsed < first_look_seconds || done <= 0) return(invisible())
    left <- elapsed * (total / done - 1)
    if (left <= long_wait_seconds) return(invisible())
    told <<- TRUE
    message(sprintf(paste0("The automatic length: its first round will take about %s more; ",
                           "further rounds may follow, up to %s.%s"),
                    duration(left), cap, hint()))
  }
  after_first <- function(fit, shortfall, more, pace, seconds) {
    draws <- fit$nsamp + more
    if (shortfall$factor > 1.5) {
      draws <- min(max(draws, ceiling(fit$nsamp * 1.1 * shortfall$factor)), rule$max_nsamp)
    }
    left <- (draws - fit$nsamp) * fit$thin * pace
    if (left <= long_wait_seconds) return(invisible())
    short <- if (shortfall$factor > 1.5) {
      sprintf("the smallest bulk or tail ESS is %.0f of %g", min(shortfall$ess), rule$ess)
    } else {
      sprintf("the largest R-hat is %.3f", max(shortfall$rhat, na.rm = TRUE))
    }
    past <- seconds + left > rule$max_seconds
    message(sprintf(paste0("The automatic length: after a first round of %d draws per chain ",
                           "(%s), %s; %s %d draws per chain are needed, about %s more%s.%s"),
                    fit$nsamp, duration(seconds), short,
                    if (draws >= rule$max_nsamp) "more than the cap of" else "about",
                    as.integer(draws), duration(left),
                    if (past) sprintf(", past %s, which will stop the rounds first", cap) else "",
                    hint()))
  }
  list(watch = watch, after_first = after_first)
}

# The chains' progress with the first round's watch added: the report
# goes on to the progressor, if any, and the watch is told the iterations
# of the 'total' that every chain together runs. Without a watch, the
# progress as it is.
watched_progress <- function(progress, watch, total) {
  if (is.null(watch)) return(progress)
  report <- function(iterations, sampling) {
    if (!is.null(progress)) progress$progress(iterations, sampling)
    watch(iterations, total)
  }
  list(progress = report,
       progress_seconds = if (is.null(progress)) progress_seconds() else progress$progress_seconds)
}

# The warning of a fit whose rounds a cap stopped before the targets,
# naming the parameters that fall short (the smaller of bulk and tail ESS
# below the target, or R-hat at or above it) and what to do.
warn_auto_length <- function(fit, shortfall) {
  auto <- fit$auto
  rule <- auto$rule
  cap <- switch(auto$stopped,
                max_nsamp = sprintf("the cap of %g draws per chain", rule$max_nsamp),
                max_seconds = sprintf("the time cap of %g s", rule$max_seconds))
  # the worst first: how far each is from the ESS target or the R-hat one
  distance <- pmax(rule$ess / pmax(shortfall$ess, 1), (shortfall$rhat - 1) / (rule$rhat - 1),
                   na.rm = TRUE)
  worst <- utils::head(order(distance, decreasing = TRUE), 5L)
  named <- sprintf("%s (ESS %.0f, R-hat %.3f)", names(shortfall$ess)[worst], shortfall$ess[worst],
                   shortfall$rhat[worst])
  more <- length(shortfall$ess) - length(worst)
  warning(sprintf(paste0("the chains may not have converged: the automatic length stopped at %s after %d round%s (%d draws per chain, ",
                         "%s), before every parameter reached bulk and tail ESS >= %g and ",
                         "R-hat < %g: %s%s fall%s short. Continue with bridge_continue(fit, %d)%s."),
                  cap, auto$rounds, if (auto$rounds > 1L) "s" else "", as.integer(fit$nsamp),
                  duration(auto$seconds), rule$ess, rule$rhat, paste(named, collapse = ", "),
                  if (more > 0L) sprintf(" and %d more", more) else "",
                  if (length(shortfall$ess) == 1L) "s" else "", as.integer(fit$nsamp),
                  if (auto$stopped == "max_seconds") ", or give more time: nsamp = auto_length(max_seconds = ...)"
                  else ""),
          call. = FALSE)
}

# Seconds as a person reads them: "45 s", "4.5 min", "1.2 h".
duration <- function(seconds) {
  if (seconds < 90) sprintf("%.0f s", seconds)
  else if (seconds < 5400) sprintf("%.1f min", seconds / 60)
  else sprintf("%.1f h", seconds / 3600)
}
