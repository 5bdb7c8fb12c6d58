# The .Call entries that the R layer uses (the chain entry through
# chain_entry(), helper-chain-entry.R) run the same drivers as the host
# entries on R's vectors in place: for the same seed they must give the same
# draws, element for element, and they must leave R in a usable state when
# they fail or are interrupted.

call_chain <- function(entry, X, y, nsamp, burn, ortho, known, extra) {
  chain_entry(entry, as.double(y), X, c(2, 1, 2, 2, 1, 1), known, as.integer(nsamp),
        as.integer(burn), ortho, extra, 1L, TRUE, "standard", PACKAGE = "Tarnwick")
}

# The logistic .Call entry with the priors of bridge_prior().
logistic_call <- function(X, y, trials, nsamp, burn, known, intercept, fast, thin = 1L,
                          keep_latent = TRUE, build = "standard") {
  p <- bridge_prior()
  chain_entry("logistic", as.double(y), as.double(trials), X,
        c(p$nu_shape, p$nu_rate, p$alpha_a, p$alpha_b), known, as.integer(nsamp),
        as.integer(burn), intercept, fast, as.integer(thin), keep_latent, build,
        PACKAGE = "Tarnwick")
}

# Each .Call entry beside its host entry: host(case, nsamp) and call(case,
# nsamp) run one chain of nsamp draws after burn-in 4, with the chains shaped
# alike (per-coefficient draws P x nsamp).
twins <- list(
  triangles = list(
    host = function(case, nsamp, entry = "bridge_regression") {
      triangles(case$X, case$y, nsamp, burn = 4, sig2_true = case$known[1],
                tau_true = case$known[2], alpha_true = case$known[3], ortho = case$ortho,
                niter = case$extra, entry = entry)
    },
    call = function(case, nsamp, entry = "triangles") {
      call_chain(entry, case$X, case$y, nsamp, 4, case$ortho, case$known, case$extra)
    },
    names = c("beta", "u", "omega", "shape", "sig2", "tau", "alpha")),
  normals = list(
    host = function(case, nsamp, entry = if (case$extra) "bridge_reg_stable_fast"
                                          else "bridge_reg_stable") {
      host <- stable_chain(case$X, case$y, nsamp, burn = 4, ortho = case$ortho,
                           sig2_true = case$known[1], tau_true = case$known[2],
                           alpha_true = case$known[3], sig2_shape = 2, entry = entry)
      host$beta <- t(host$beta)
      host$lambda <- t(host$lambda)
      host
    },
    call = function(case, nsamp) {
      call_chain("normals", case$X, case$y, nsamp, 4, case$ortho, case$known,
                 case$extra)
    },
    names = c("beta", "lambda", "sig2", "tau", "alpha")),
  logistic = list(
    host = function(case, nsamp) {
      host <- logistic_chain(case$X, case$y, case$trials, nsamp, 4, tau = case$known[1],
                             alpha = case$known[2], fast = case$extra,
                             intercept = case$intercept)
      list(beta = t(host$b[, -1, drop = FALSE]), intercept = host$b[, 1],
           lambda = t(host$lambda), tau = host$tau, alpha = host$alpha)
    },
    call = function(case, nsamp) {
      logistic_call(case$X, case$y, case$trials, nsamp, 4, case$known, case$intercept,
                    case$extra)
    },
    names = c("beta", "intercept", "lambda", "tau", "alpha")))
twins$triangles_improved <- modifyList(twins$triangles, list(
  host = function(case, nsamp) twins$triangles$host(case, nsamp, "bridge_regression_improved"),
  call = function(case, nsamp) {
    twins$triangles$call(case, nsamp, "triangles_improved")
  }))
twins$normals_improved <- modifyList(twins$normals, list(
  host = function(case, nsamp) twins$normals$host(case, nsamp, "bridge_reg_stable_improved"),
  call = function(case, nsamp) {
    chain_entry("normals_improved", as.double(case$y), case$X, c(2, 1, 2, 2, 1, 1),
          case$known, as.integer(nsamp), 4L, case$ortho, 1L, TRUE, "standard",
          PACKAGE = "Tarnwick")
  }))

test_that("the sampler calls give the draws of the host entries, element for element", {
  d <- small_data(n = 12)
  X <- scale(d$x)
  o <- orthogonal_design()
  wide <- matrix(c(1, 0.5, -1, 2, 0.3, 1, -0.2, 0.7, 0.1, -0.4, 1.1, 0.6), 3)
  wins <- as.double(d$y > median(d$y))
  trials <- rep(c(1, 3), 6)
  counts <- pmin(trials, round(trials * (d$y - min(d$y)) / diff(range(d$y))))
  cases <- list(
    list(sampler = "triangles", X = X, y = d$y, ortho = FALSE, known = c(0, 0, 0), extra = 0L),
    list(sampler = "triangles", X = X, y = d$y, ortho = FALSE, known = c(3, 0, 0.6), extra = 2L),
    list(sampler = "triangles", X = o$X, y = o$y, ortho = TRUE, known = c(0, 0, 0), extra = 0L),
    list(sampler = "normals", X = X, y = d$y, ortho = FALSE, known = c(0, 0, 0), extra = FALSE),
    list(sampler = "normals", X = X, y = d$y, ortho = FALSE, known = c(0, 1.5, 0), extra = TRUE),
    list(sampler = "normals", X = wide, y = c(1, -0.5, 0.8), ortho = FALSE,
         known = c(0, 0, 0), extra = TRUE),
    list(sampler = "normals", X = o$X, y = o$y, ortho = TRUE, known = c(0, 0, 0.5), extra = FALSE),
    list(sampler = "triangles_improved", X = X, y = d$y, ortho = FALSE, known = c(0, 0, 0),
         extra = 1L),
    list(sampler = "triangles_improved", X = X, y = d$y, ortho = FALSE, known = c(2, 0.8, 0),
         extra = 0L),
    list(sampler = "triangles_improved", X = wide, y = c(1, -0.5, 0.8), ortho = FALSE,
         known = c(1, 0, 0), extra = 0L),
    list(sampler = "triangles_improved", X = o$X, y = o$y, ortho = TRUE, known = c(0, 0, 0.5),
         extra = 0L),
    list(sampler = "normals_improved", X = X, y = d$y, ortho = FALSE, known = c(0, 0, 0)),
    list(sampler = "normals_improved", X = wide, y = c(1, -0.5, 0.8), ortho = FALSE,
         known = c(0, 0, 0.7)),
    list(sampler = "normals_improved", X = o$X, y = o$y, ortho = TRUE, known = c(0, 1.2, 0)),
    list(sampler = "logistic", X = X, y = wins, trials = rep(1, 12), known = c(0, 0),
         intercept = TRUE, extra = FALSE),
    list(sampler = "logistic", X = X, y = counts, trials = trials, known = c(0, 0.5),
         intercept = FALSE, extra = TRUE),
    list(sampler = "logistic", X = wide, y = c(1, 0, 1), trials = c(1, 1, 2), known = c(1, 0),
         intercept = TRUE, extra = TRUE))
  for (case in cases) {
    label <- sprintf("%s, ortho %s, known %s, extra %s", case$sampler, isTRUE(case$ortho),
                     paste(case$known, collapse = "/"), format(case$extra))
    twin <- twins[[case$sampler]]
    nsamp <- 15
    set.seed(11)
    host <- twin$host(case, nsamp)
    set.seed(11)
    capture.output(out <- twin$call(case, nsamp))
    expect_identical(names(out), c(twin$names, "runtime"), label = label)
    for (name in twin$names) {
      if (is.matrix(out[[name]])) {
        expect_identical(dim(out[[name]]), c(ncol(case$X), as.integer(nsamp)),
                         label = paste(label, name))
      }
      expect_identical(as.vector(out[[name]]), as.vector(host[[name]]),
                       label = paste(label, name))
    }
    expect_true(all(is.finite(out$beta)), label = label)
  }
})

test_that("the EM call gives the estimate and work count of the host entry", {
  d <- small_data(n = 30)
  X <- scale(d$x)
  y <- d$y - mean(d$y)
  for (case in list(list(tau = 0.5, cg = FALSE), list(tau = 0.5, cg = TRUE),
                    list(tau = 0.01, cg = FALSE))) {
    capture.output(host <- .C("bridge_EM", beta = double(3), y, as.double(X), case$tau, 0.5,
                              3L, 30L, 1e6, 1e-10, max_iter = 200L, case$cg, PACKAGE = "Tarnwick"))
    capture.output(out <- .Call("bridge_em_call", y, X, case$tau, 0.5, 1e6, 1e-10, 200L,
                                case$cg, "standard", PACKAGE = "Tarnwick"))
    expect_identical(out$beta, host$beta)
    expect_identical(out$work, host$max_iter)
  }
})

test_that("an error inside a call reaches R with its message, and R goes on", {
  d <- small_data(n = 12)
  X <- scale(d$x)
  stable <- function(y = d$y, X. = X, thin = 1L, ortho = FALSE) {
    function() chain_entry("normals", y, X., c(2, 1, 2, 2, 1, 1), c(0, 0, 0), 5L, 2L,
                     ortho, FALSE, thin, TRUE, "lean", PACKAGE = "Tarnwick")
  }
  bad <- list(
    list(call = stable(y = d$y[-1]), message = "'y' must be a double vector of length 12"),
    list(call = stable(X. = as.vector(X)), message = "'X' must be a double matrix"),
    list(call = stable(thin = 0L), message = "'thin' must be at least 1"),
    list(call = stable(ortho = NA), message = "'ortho' must be TRUE or FALSE"),
    list(call = function() chain_entry("triangles_improved", d$y, X, c(2, 1, 2, 2, 1, 1),
                                 c(0, 0, 0), 5L, 2L, FALSE, 0L, 1L, TRUE, "tall",
                                 PACKAGE = "Tarnwick"),
         message = "'build' must be \"standard\", \"lean\" or \"wide\""),
    list(call = function() chain_entry("normals_improved", d$y, X, c(2, 1, 2, 2, 1, 1),
                                 c(0, 0), 5L, 2L, FALSE, 1L, TRUE, "lean",
                                 PACKAGE = "Tarnwick"),
         message = "'known' must be a double vector of length 3"),
    list(call = function() logistic_call(X, rep(1, 12), rep(1, 11), 5, 2, c(0, 0), TRUE, FALSE),
         message = "'n' must be a double vector of length 12"),
    list(call = function() .Call("bridge_path_call", X, d$y, c(1, 0.5), 2.5, 1e-8, 100L, NULL,
                                 NULL, PACKAGE = "Tarnwick"),
         message = "'alpha' must be in (0, 2]"),
    list(call = function() .Call("bridge_path_call", X, d$y, 1, 1, 1e-8, 100L, rep(1, 11),
                                 NULL, PACKAGE = "Tarnwick"),
         message = "'weights' must be a double vector of length 12"),
    list(call = function() .Call("bridge_path_call", X, d$y, 1, 1, 1e-8, 100L, NULL, 1,
                                 PACKAGE = "Tarnwick"),
         message = "'start' must be a double vector of length 3"),
    # No draw to start from: the drivers' own error, raised after unwinding.
    list(call = function() logistic_call(X, rep(1, 12), rep(1, 12), 0, 2, c(0, 0), TRUE, FALSE),
         message = "Index out of bounds."),
    list(call = function() chain_entry("triangles_improved", d$y, X, c(2, 1, 2, 2, 1, 1),
                                 c(0, 0, 0), 0L, 2L, FALSE, 0L, 1L, FALSE, "lean",
                                 PACKAGE = "Tarnwick"),
         message = "Index out of bounds."))
  for (case in bad) {
    err <- tryCatch(capture.output(case$call()), error = function(e) e)
    expect_s3_class(err, "tarnwick_entry_error")
    expect_identical(conditionMessage(err), case$message)
  }
  set.seed(3)
  capture.output(after <- call_chain("normals", X, d$y, 5, 2, FALSE, c(0, 0, 0), FALSE))
  set.seed(3)
  host <- stable_chain(X, d$y, 5, burn = 2, sig2_shape = 2)
  expect_identical(after$sig2, host$sig2)
})

test_that("a call stopped by a time limit unwinds with that error and the next call runs as before", {
  # R's own time limit, set already passed by the armed poll, so that R's
  # check raises it once the chain's loop is under way.
  skip_without_probes()
  d <- small_data(n = 12)
  X <- scale(d$x)
  for (entry in c("triangles", "normals")) {
    extra <- if (entry == "triangles") 0L else FALSE
    arm_poll(50, "time limit")
    got <- tryCatch(capture.output(call_chain(entry, X, d$y, 5, 2e9, FALSE, c(0, 0, 0), extra)),
                    interrupt = function(e) "interrupt", error = function(e) conditionMessage(e))
    arm_poll(0)
    setTimeLimit()
    expect_identical(got, "reached elapsed time limit", label = entry)
  }
  set.seed(4)
  capture.output(out <- call_chain("triangles", X, d$y, 5, 3, FALSE, c(0, 0, 0), 0L))
  set.seed(4)
  host <- triangles(X, d$y, 5, burn = 3)
  expect_identical(as.vector(out$beta), as.vector(host$beta))
})

test_that("thinning keeps every k-th draw of the unthinned chain, and unkept latents keep their last state", {
  d <- small_data(n = 12)
  X <- scale(d$x)
  wins <- as.double(d$y > median(d$y))
  prior <- c(2, 1, 2, 2, 1, 1)
  # Each case runs its entry with (nsamp, thin, keep_latent) after burn-in 3.
  linear <- function(entry, extra, known = c(0, 0, 0)) {
    function(nsamp, thin, keep) {
      do.call(chain_entry, c(list(entry, d$y, X, prior, known, as.integer(nsamp), 3L, FALSE),
                             extra, list(as.integer(thin), keep, "lean")))
    }
  }
  logistic <- function(known, fast) {
    function(nsamp, thin, keep) {
      logistic_call(X, wins, rep(1, 12), nsamp, 3, known, TRUE, fast, thin, keep, "lean")
    }
  }
  triangle_latent <- c("u", "omega", "shape")
  cases <- list(
    list(label = "triangles", run = linear("triangles", list(0L)),
         latent = triangle_latent),
    list(label = "triangles, known, niter 1",
         run = linear("triangles", list(1L), c(2, 1, 0.5)), latent = triangle_latent),
    list(label = "normals", run = linear("normals", list(FALSE)), latent = "lambda"),
    list(label = "normals, fast", run = linear("normals", list(TRUE)),
         latent = "lambda"),
    list(label = "improved triangles", run = linear("triangles_improved", list(0L)),
         latent = triangle_latent),
    list(label = "improved triangles, tau known, niter 1",
         run = linear("triangles_improved", list(1L), c(0, 0.7, 0)),
         latent = triangle_latent),
    list(label = "improved normals", run = linear("normals_improved", list()),
         latent = "lambda"),
    list(label = "collapsed normals", run = linear("normals_collapsed", list()),
         latent = "lambda"),
    list(label = "transport normals", run = linear("normals_transport", list()),
         latent = "lambda"),
    list(label = "logistic", run = logistic(c(0, 0), FALSE), latent = "lambda"),
    list(label = "logistic, alpha known, fast", run = logistic(c(0, 0.6), TRUE),
         latent = "lambda"))
  for (case in cases) {
    label <- case$label
    quiet <- function(...) {
      set.seed(21)
      capture.output(out <- case$run(...))
      out
    }
    full <- quiet(10, 1, TRUE)
    thinned <- quiet(4, 3, TRUE)
    kept <- c(1, 4, 7, 10)
    for (name in setdiff(names(full), "runtime")) {
      want <- if (is.matrix(full[[name]])) full[[name]][, kept] else full[[name]][kept]
      expect_identical(thinned[[name]], want, label = paste(label, name))
    }
    lean <- quiet(4, 3, FALSE)
    for (name in setdiff(names(full), c("runtime", case$latent))) {
      expect_identical(lean[[name]], thinned[[name]], label = paste(label, name))
    }
    for (name in case$latent) {
      expect_identical(lean[[name]], full[[name]][, 10, drop = FALSE], label = paste(label, name))
    }
  }
})

test_that("the lean builds give the chains of the standard build up to rounding", {
  # The orthogonal triangle sweep builds its rows of X'X on first use in a
  # lean model.
  o <- orthogonal_design()
  run_ortho <- function(build) {
    set.seed(32)
    capture.output(out <- chain_entry("triangles", o$y, o$X, c(2, 1, 2, 2, 1, 1),
                                c(0, 0, 0), 20L, 5L, TRUE, 0L, 1L, FALSE, build,
                                PACKAGE = "Tarnwick"))
    out
  }
  expect_equal(run_ortho("lean")$beta, run_ortho("standard")$beta, tolerance = 1e-10)
  set.seed(30)
  tall <- matrix(rnorm(400), 80, 5)
  wide <- matrix(rnorm(60), 6, 10)
  # The improved chains' non-centred tau step reads the decomposition.
  cases <- list(list(X = tall, build = "lean", fast = list(FALSE)),
                list(X = tall[1:12, ], build = "lean", fast = list(FALSE)),
                list(X = wide, build = "wide", fast = list(TRUE)),
                list(X = tall, build = "lean", fast = list(),
                     entry = "normals_improved"),
                list(X = wide, build = "wide", fast = list(),
                     entry = "normals_improved"),
                # (From the eigen-decomposition of X'X, N >= 4 P, the rotated
                # sweep's axes may differ in sign: the same chain in law.)
                list(X = tall[1:12, ], build = "lean", fast = list(0L),
                     entry = "triangles_improved"))
  for (case in cases) {
    entry <- if (is.null(case$entry)) "normals" else case$entry
    y <- drop(case$X %*% rep(c(1, -0.5), length.out = ncol(case$X))) + rnorm(nrow(case$X))
    run <- function(build) {
      set.seed(31)
      args <- c(list(entry, y, case$X, c(2, 1, 2, 2, 1, 1), c(0, 0, 0), 20L, 5L, FALSE),
                case$fast, list(1L, FALSE, build, PACKAGE = "Tarnwick"))
      capture.output(out <- do.call(chain_entry, args))
      out
    }
    standard <- run("standard")
    lean <- run(case$build)
    label <- paste(entry, case$build, nrow(case$X), "x", ncol(case$X))
    expect_equal(lean$beta, standard$beta, tolerance = 1e-7, label = label)
    expect_equal(lean$sig2, standard$sig2, tolerance = 1e-7, label = label)
  }
})
