# Recorded draws of the chain entries on small designs, so that a change of
# the code behind an entry is checked draw for draw against what the entry
# gave before it. fixture_cases() lists the runs; run_fixture_case() makes
# one (seed 29, console captured); fixtures/chain-draws.R holds the values
# that tests/testthat/fixtures/record-chain-draws.R wrote from them.

fixture_designs <- function() {
  set.seed(3)
  tall <- matrix(rnorm(30), 10, 3)
  y <- drop(tall %*% c(1, 0, -0.5)) + rnorm(10, sd = 0.5)
  o <- orthogonal_design()
  wide <- matrix(c(1, 0.5, -1, 2, 0.3, 1, -0.2, 0.7, 0.1, -0.4, 1.1, 0.6), 3)
  list(tall = list(X = tall, y = y), ortho = o,
       wide = list(X = wide, y = c(1, -0.5, 0.8)),
       wins = list(X = tall, y = as.double(y > 0), n = rep(1, 10)),
       counts = list(X = tall, y = c(0, 1, 2, 3, 1, 0, 2, 3, 1, 2), n = rep(3, 10)),
       wide_wins = list(X = wide, y = c(1, 0, 1), n = c(1, 1, 2)))
}

# One run per row: the entry, the design, the known values (sig2, tau,
# alpha; tau, alpha for logistic), ortho, the entry's own argument (niter,
# fast or intercept) and, for .Call entries, the build, thinning and
# whether latents are kept.
fixture_cases <- function() {
  host <- function(entry, design, known = c(0, 0, 0), ortho = FALSE, extra = 0L) {
    list(kind = "host", entry = entry, design = design, known = known, ortho = ortho,
         extra = extra)
  }
  # A run of the chain entry: its family, mixture and chain, and its own
  # settings in `extra` (niter, fast, intercept).
  call <- function(family, mixture, chain, design, known, extra, build, thin = 1L,
                   keep_latent = TRUE) {
    list(kind = "call", entry = paste(c("bridge_chain_call", family, mixture, chain[chain != ""]),
                                      collapse = " "),
         family = family, mixture = mixture, chain = chain, design = design, known = known,
         ortho = FALSE, extra = extra, build = build, thin = thin, keep_latent = keep_latent)
  }
  list(
    host("bridge_regression", "tall"),
    host("bridge_regression", "tall", c(0.4, 0, 0.6), extra = 2L),
    host("bridge_regression", "tall", c(0, 1.5, 0)),
    host("bridge_regression", "ortho", ortho = TRUE),
    host("bridge_regression", "ortho", c(0, 0, 0.5), ortho = TRUE),
    host("bridge_regression", "wide"),
    host("bridge_reg_stable", "tall"),
    host("bridge_reg_stable", "tall", c(0.4, 1.5, 0)),
    host("bridge_reg_stable", "ortho", ortho = TRUE),
    host("bridge_reg_stable", "wide", c(0, 0, 0.7)),
    host("bridge_reg_stable_fast", "wide"),
    host("bridge_regression_improved", "tall", extra = 1L),
    host("bridge_regression_improved", "wide", c(0.5, 0, 0)),
    host("bridge_regression_improved", "ortho", c(0, 0, 0.5), ortho = TRUE),
    host("bridge_reg_stable_improved", "tall"),
    host("bridge_reg_stable_improved", "wide", c(0, 0, 0.6)),
    host("bridge_reg_stable_improved", "ortho", c(0, 1.2, 0), ortho = TRUE),
    host("bridge_reg_logistic", "wins", c(0, 0), extra = c(TRUE, FALSE)),
    host("bridge_reg_logistic", "counts", c(0, 0.5), extra = c(FALSE, TRUE)),
    host("bridge_reg_logistic", "wide_wins", c(1, 0), extra = c(TRUE, TRUE)),
    host("bridge_EM", "tall", c(0.8, 0.6)),
    host("bridge_EM", "wide", c(0.5, 0.5)),
    call("gaussian", "triangles", "improved", "tall", c(0, 0, 0), list(niter = 0L), "lean", 2L,
         FALSE),
    call("gaussian", "triangles", "improved", "wide", c(0, 0, 0), list(niter = 0L), "wide"),
    call("gaussian", "normals", "improved", "tall", c(0, 0, 0), list(), "lean", 3L),
    call("gaussian", "normals", "improved", "wide", c(0, 0, 0), list(), "wide", 1L, FALSE),
    call("gaussian", "normals", "original", "wide", c(0, 0, 0), list(fast = TRUE), "wide"),
    call("gaussian", "triangles", "original", "tall", c(0, 0, 0), list(niter = 1L), "lean", 2L),
    call("binomial", "normals", "", "wins", c(0, 0), list(intercept = TRUE, fast = FALSE),
         "lean", 2L, FALSE),
    call("binomial", "normals", "", "wide_wins", c(0, 0), list(intercept = TRUE, fast = TRUE),
         "wide"),
    call("gaussian", "normals", "collapsed", "wide", c(0, 0, 0), list(), "lean", 2L),
    call("gaussian", "normals", "collapsed", "tall", c(0.4, 0, 0.6), list(), "lean"))
}

fixture_label <- function(case) {
  parts <- c(case$entry, case$design, paste0("known ", paste(case$known, collapse = "/")),
             if (isTRUE(case$ortho)) "ortho",
             if (length(case$extra)) paste(unlist(case$extra), collapse = "/"),
             case$build, if (!is.null(case$thin)) paste0("thin ", case$thin),
             if (identical(case$keep_latent, FALSE)) "last latent")
  paste(parts, collapse = ", ")
}

# The console without its timings, which change from run to run.
fixture_console <- function(lines) {
  sub("[0-9.e+-]+ sec\\.", "<t> sec.", lines)
}

run_fixture_case <- function(case, nsamp = 6L, burn = 3L) {
  d <- fixture_designs()[[case$design]]
  X <- d$X
  P <- ncol(X)
  N <- nrow(X)
  set.seed(29)
  if (case$entry == "bridge_EM") {
    console <- capture.output(out <- .C("bridge_EM", beta = double(P), as.double(d$y),
      as.double(X), case$known[1], case$known[2], P, N, 1e6, 1e-10,
      max_iter = 500L, use_cg = FALSE, PACKAGE = "Tarnwick"))
    return(list(beta = out$beta, work = out$max_iter, console = console))
  }
  prior <- c(2, 1, 2, 2, 1, 1)
  if (case$kind == "call") {
    binomial <- case$family == "binomial"
    settings <- c(list(family = case$family, mixture = case$mixture, chain = case$chain,
                       prior = if (binomial) prior[3:6] else prior, known = case$known,
                       nsamp = nsamp, burn = burn, ortho = FALSE, thin = case$thin,
                       keep_latent = case$keep_latent, build = case$build),
                  case$extra)
    if (is.null(settings$fast)) settings$fast <- FALSE
    if (is.null(settings$niter)) settings$niter <- 0L
    data <- list(y = as.double(d$y), X = X, n = if (binomial) as.double(d$n))
    console <- capture.output(out <- .Call("bridge_chain_call", data, settings,
                                           PACKAGE = "Tarnwick"))
    expect_identical(attr(out, "out_of_bounds"), 0L)
    expect_null(attr(out, "error"))
    out <- unclass(out)
    attributes(out) <- list(names = names(out))
    out$runtime <- NULL
    return(c(out, list(console = fixture_console(console))))
  }
  if (case$entry == "bridge_reg_logistic") {
    console <- capture.output(out <- .C(case$entry, beta = double(P * nsamp),
      intercept = double(nsamp), lambda = double(P * nsamp), tau = double(nsamp),
      alpha = double(nsamp), as.double(d$y), as.double(d$n), as.double(X), 2, 2, 1, 1,
      case$known[1], case$known[2], P, N, nsamp, burn, runtime = 0, case$extra[1],
      case$extra[2], PACKAGE = "Tarnwick"))
  } else if (grepl("stable", case$entry)) {
    console <- capture.output(out <- .C(case$entry, beta = double(P * nsamp),
      lambda = double(P * nsamp), sig2 = double(nsamp), tau = double(nsamp),
      alpha = double(nsamp), as.double(d$y), as.double(X), 2, 1, 2, 2, 1, 1,
      case$known[1], case$known[2], case$known[3], P, N, nsamp, burn, runtime = 0,
      case$ortho, PACKAGE = "Tarnwick"))
  } else {
    console <- capture.output(out <- .C(case$entry, beta = double(P * nsamp),
      u = double(P * nsamp), omega = double(P * nsamp), shape = double(P * nsamp),
      sig2 = double(nsamp), tau = double(nsamp), alpha = double(nsamp),
      as.double(d$y), as.double(X), 2, 1, 2, 2, 1, 1,
      case$known[1], case$known[2], case$known[3], P, N, nsamp, burn, runtime = 0,
      case$ortho, as.integer(case$extra), FALSE, PACKAGE = "Tarnwick"))
  }
  out <- out[names(out) != "" & names(out) != "runtime"]
  c(out, list(console = fixture_console(console)))
}
