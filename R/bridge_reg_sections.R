# The sections of ?bridge_reg on running the chains: burn-in and thinning,
# memory, the length of the chains, convergence, progress and the console.
# They join the help of bridge_reg() (R/bridge_reg.R) under its other sections.

#' @rdname bridge_reg
#' @section Burn-in and thinning:
#' Each chain starts at the least-squares coefficients (the minimum-norm
#' solution when \eqn{X'X}{X'X} is singular) with \eqn{\alpha = 0.5}{alpha = 0.5}, makes
#' \code{burn} iterations that are discarded, and then stores \code{nsamp}
#' draws, one every \code{thin} iterations; the draws in between are never
#' stored.
#'
#' @section Memory:
#' Before any draw, the fit estimates the memory it will need at its peak:
#' the standardised copy of \code{x} and the model built from it while the
#' chains run, and the draws (with the latent variables kept), which the
#' chains write once into the fit's arrays, held twice only while those of
#' chains that ran in other processes (forked, on a cluster or a future
#' plan) are placed there, and beside a copy of the parameters while the
#' diagnostics are computed. When that is more than the memory available,
#' the fit stops with the estimate and what to change: fewer stored draws
#' (a smaller \code{nsamp}, with a larger \code{thin} to run as many
#' iterations), fewer \code{chains}, or \code{keep_latent = FALSE}. The
#' memory available is the smaller of \samp{MemAvailable} in
#' \file{/proc/meminfo} and what the memory limit of the process's control
#' group leaves (cgroup v2 \samp{memory.max} less \samp{memory.current},
#' or v1 \samp{memory.limit_in_bytes} less \samp{memory.usage_in_bytes});
#' \code{options(tarnwick.memory_available = bytes)} gives another figure,
#' and \code{Inf} turns the check off. Where neither can be read (a system
#' without \file{/proc}), nothing is checked.
#'
#' @section Length of the chains:
#' By default (\code{nsamp = "auto"}) the 4 chains run in rounds until
#' every sampled parameter has a bulk and a tail effective sample size of
#' at least 400, over all chains, and a split \eqn{\hat R}{R-hat} below
#' 1.01: a first round of 1,000 draws per chain after the burn-in, then
#' continuations of the same chains, each as long as the smallest
#' effective sample size says is still needed. The rounds stop at 100,000
#' draws per chain, or at 600 seconds (the round that would pass them is
#' cut to end there), and the fit then warns that they stopped short of
#' the targets; a message tells early when the wait will be longer than a
#' minute;
#' \code{nsamp = auto_length(...)} sets other targets and caps (see
#' \code{\link{auto_length}}). Each round continues the chains from where
#' the last stopped, so the rounds cost the sampling of the length reached
#' and their draws are those of one run of that length. The lengths of the
#' rounds depend on the draws alone, so a seed gives the same draws on
#' every machine and backend, unless the time cap stopped the rounds. The
#' printed fit says how many rounds ran, for how long, and why they
#' stopped (\code{fit$auto}). A number for \code{nsamp} runs exactly that
#' many draws per chain, in one round.
#'
#' \code{\link{bridge_continue}(fit, nsamp)} adds \code{nsamp} draws to every
#' chain of a fit, from the last state of each chain (every latent variable
#' and its random stream): the result is the fit of the whole length with
#' the same seed, draw for draw, for every method, chain and family and on
#' every backend.
#'
#' @section Convergence:
#' At the end of a fit, one warning names the parameters whose
#' rank-normalised split \eqn{\hat R}{R-hat} is above 1.01 or whose bulk
#' effective sample size is below 100 per chain (see
#' \code{\link{summary.bridge_reg}}), and says what to try: longer chains,
#' or the other \code{method}.
#' The diagnostics are computed in compiled code; for a million draws or
#' more in all, on up to four threads, several parameters at once
#' (\code{options(tarnwick.diagnostics_threads = n)} sets another count).
#'
#' @section Progress:
#' The chains report their burn-in and sampling through \pkg{progressr},
#' when it is installed, to one progressor per fit with a step per
#' iteration of every chain; they are shown under the caller's handlers
#' (\code{progressr::with_progress()}, or
#' \code{progressr::handlers(global = TRUE)} once), and without a handler
#' nothing is shown. A chain reports at most about a hundred times, and no
#' sooner than \code{getOption("tarnwick.progress_seconds", 0.2)} seconds
#' after its last report; the draws are the same with or without progress,
#' whatever the handlers do. Chains on forked processes (\code{cores}) and
#' on a \pkg{future} plan report as they run (the plan's workers then need
#' \pkg{progressr}); chains on a cluster \code{cl} count whole once they are
#' back.
#' An error or an interrupt in a handler ends the fit as that condition.
#'
#' @section Console output:
#' With \code{verbose = TRUE} the samplers print their own banners and
#' timings. Two of their lines need reading with care: the triangle
#' sampler's \samp{Burn-in:} counts \code{burn + 1} iterations, since its
#' first stored draw is the state after them (the state that the normal
#' mixture stores after \code{burn} discarded draws); and when
#' \eqn{X'X}{X'X} is singular (for instance \eqn{P \ge N}{P >= N}), the
#' samplers' \samp{setting least squares estimate to 0.0} is followed by a
#' start at the minimum-norm solution, as this function says before the
#' chains start.
#' @name bridge_reg
NULL
