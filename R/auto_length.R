#' The automatic length of the chains
#'
#' With \code{nsamp = "auto"} (the default of \code{\link{bridge_reg}}), or
#' \code{nsamp = auto_length(...)} for other targets or caps, the chains run
#' in rounds: a first round of \code{first} draws per chain, and then,
#' while some parameter has a bulk or tail effective sample size below
#' \code{ess} or a split \eqn{\hat R}{R-hat} of \code{rhat} or more, further
#' rounds, each adding what the smallest effective sample size says is
#' still needed (at least half and at most three times the draws so far).
#' Each round continues the chains from where the last stopped, as
#' \code{\link{bridge_continue}} does, so the rounds cost the sampling of
#' the length reached, and their draws are those of one run of that
#' length with the same seed. They stop when
#' every sampled parameter meets the targets, when the draws per chain
#' reach \code{max_nsamp}, or when \code{max_seconds} of elapsed time have
#' passed: a round that would end past the cap, at the pace of the round
#' before it, is cut to end there and is the last. The lengths of the
#' rounds depend on the draws alone, so a seed gives the same draws on any
#' machine, except when the time cap stops the rounds or cuts the last
#' one, which the fit reports. The printed fit says how many rounds ran,
#' for how long, and why they stopped; the fit keeps it in \code{auto}.
#' When a cap stops the rounds short of the targets, the fit warns, naming
#' the parameters that fall short.
#'
#' A long wait is told as soon as it can be foreseen: a message while the
#' first round runs when, from the chains' progress so far, more than a
#' minute of it is still to come, and one after it when the rounds that
#' the smallest effective sample size asks for will take more than a
#' minute, saying whether the time cap will stop them first (and, for
#' chains run one after another, that \code{cores} runs them at once).
#' With more predictors than observations every coefficient must reach
#' the targets: at N = 200, P = 5000 a first round of 4 chains one after
#' another takes minutes, and the time cap may bind (\code{bench/defaults.R}).
#'
#' @param ess the bulk and tail effective sample size every parameter must
#'   reach, over all chains.
#' @param rhat the split \eqn{\hat R}{R-hat} every parameter must stay
#'   below.
#' @param first the draws per chain of the first round.
#' @param max_nsamp the most draws per chain.
#' @param max_seconds the elapsed seconds by which the rounds stop: no round
#'   starts after them, and the one that would pass them is cut to end
#'   there.
#' @return An object of class \code{"bridge_auto_length"}, for the
#'   \code{nsamp} argument of \code{\link{bridge_reg}}.
#' @examples
#' fit <- bridge_reg(y ~ ., data = diabetes, seed = 1)
#' fit$auto
#' # a tighter target, at most 20,000 draws per chain
#' fit2 <- bridge_reg(y ~ ., data = diabetes, seed = 1,
#'                    nsamp = auto_length(ess = 1000, max_nsamp = 20000))
#' fit2$nsamp
#' @export
auto_length <- function(ess = 400, rhat = 1.01, first = 1000, max_nsamp = 100000,
                        max_seconds = 600) {
  positive <- function(value, name) {
    if (!is_number(value) || !is.finite(value) || value <= 0) {
      fail("'%s' must be a positive number", name)
    }
    value
  }
  rule <- list(ess = positive(ess, "ess"), rhat = positive(rhat, "rhat"),
               first = check_count(first, "first", lower = 2),
               max_nsamp = check_count(max_nsamp, "max_nsamp", lower = 2),
               max_seconds = positive(max_seconds, "max_seconds"), clock = elapsed_seconds)
  if (rule$rhat <= 1) fail("'rhat' must be above 1")
  rule$first <- min(rule$first, rule$max_nsamp)
  structure(rule, class = "bridge_auto_length")
}

# Whether 'nsamp' asks for the automatic length, and the rule it asks for.
auto_length_rule <- function(nsamp) {
  if (inherits(nsamp, "bridge_auto_length")) return(nsamp)
  if (identical(nsamp, "auto")) return(auto_length())
  NULL
}

# The elapsed seconds the rounds are timed by; a rule carries it as
# 'clock', which a test replaces by a fake one.
elapsed_seconds <- function() proc.time()[["elapsed"]]

# The fit of bridge_reg.default()'s arguments 'args' (a list) for the
# family, in rounds of the rule: a first fit of rule$first draws per chain,
# then continuations of its chains (continue_chains()), so that the rounds
# cost the sampling of the length reached and their draws are those of one
# run of it. A round that would end past the time cap, at the pace of the
# last one, is cut to end there and is the last, so that the cap binds
# near its value and not a whole round later. The user is told of a long
# wait as soon as it can be foreseen (long_wait()), and warned when a cap
# stopped the rounds short of the targets; the convergence warning is the
# caller's.
fit_auto_length <- function(family, args, call, rule) {
  clock <- rule$clock
  start <- clock()
  wait <- long_wait(rule, args, start)
  # The chains of a cluster or a future plan report no progress as they run.
  if (is.null(args$cl) && !future_plan_active()) args$progress_watch <- wait$watch
  fit <- fit_chains(family, utils::modifyList(args, list(nsamp = rule$first)), call)
  rounds <- 1L
  # seconds per iteration of every chain, in the last round
  pace <- (clock() - start) / (fit$burn + fit$nsamp * fit$thin)
  cut <- FALSE
  repeat {
    shortfall <- convergence_shortfall(fit$diagnostics, rule)
    seconds <- clock() - start
    reason <- if (shortfall$met) "converged"
              else if (fit$nsamp >= rule$max_nsamp) "max_nsamp"
              else if (cut || seconds >= rule$max_seconds) "max_seconds"
    if (!is.null(reason)) break
    more <- next_round(fit$nsamp, shortfall$factor, rule$max_nsamp)
    if (rounds == 1L) wait$after_first(fit, shortfall, more, pace, seconds)
    affordable <- floor((rule$max_seconds - seconds) / (pace * fit$thin))
    if (more > affordable) {
      # Less than a tenth of the draws so far is not worth a round.
      if (affordable < max(1, fit$nsamp / 10)) {
        reason <- "max_seconds"
        break
      }
      more <- affordable
      cut <- TRUE
    }
    round_start <- clock()
    fit <- continue_chains(fit, more, args$cores, args$cl, args$verbose)
    pace <- (clock() - round_start) / (more * fit$thin)
    rounds <- rounds + 1L
  }
  fit$auto <- list(rule = unclass(rule)[c("ess", "rhat", "first", "max_nsamp", "max_seconds")],
                   rounds = rounds, seconds = seconds, stopped = reason, cut = cut)
  if (reason != "converged") warn_auto_length(fit, shortfall)
  fit
}

# How far the parameters of a diagnostics table are from the rule: whether
# every one meets it, and by what factor the draws should grow for the
# smallest effective sample size to reach the target (1.5 when only R-hat
# falls short), and the smaller ESS and the R-hat of the parameters that
# fall short. Parameters without diagnostics (held or constant) count as
# met.
convergence_shortfall <- function(table, rule) {
  ess <- pmin(table[, "ess_bulk"], table[, "ess_tail"])
  rhat <- table[, "Rhat"]
  low <- !is.na(ess) & ess < rule$ess
  high <- !is.na(rhat) & rhat >= rule$rhat
  factor <- if (any(low)) rule$ess / max(min(ess[low]), 1) else 1.5
  list(met = !any(low | high), factor = factor, ess = ess[low | high],
       rhat = rhat[low | high])
}

# The draws per chain of the next round: what the effective sample size
# says is missing, with a tenth more, at least half the draws so far and at
# most three times as many, within the cap.
next_round <- function(nsamp, factor, max_nsamp) {
  more <- ceiling(nsamp * (1.1 * factor - 1))
  more <- min(max(more, ceiling(nsamp / 2)), 3 * nsamp)
  max(min(more, max_nsamp - nsamp), 1)
}

# The line of a printed fit about its automatic length.
auto_length_line <- function(auto) {
  why <- switch(auto$stopped,
                converged = sprintf("every parameter has bulk and tail ESS >= %g and R-hat < %g",
                                    auto$rule$ess, auto$rule$rhat),
                max_nsamp = sprintf("the cap of %g draws per chain was reached before the targets (ESS >= %g, R-hat < %g)",
                                    auto$rule$max_nsamp, auto$rule$ess, auto$rule$rhat),
                max_seconds = sprintf("the time cap of %g s was reached before the targets (ESS >= %g, R-hat < %g); another machine may stop at another length",
                                      auto$rule$max_seconds, auto$rule$ess, auto$rule$rhat))
  # A round cut to end by the time cap made the length depend on the clock.
  if (isTRUE(auto$cut) && auto$stopped == "converged") {
    why <- paste0(why, ", in a last round cut to end by the time cap; another machine may stop at another length")
  }
  continued <- if (!is.null(auto$continued)) {
    sprintf("; then continued by %d draws per chain (bridge_continue())", as.integer(auto$continued))
  } else ""
  sprintf("Automatic length: %d round%s in %.1f s, stopped because %s%s\n", auto$rounds,
          if (auto$rounds > 1L) "s" else "", auto$seconds, why, continued)
}

