# The .Call entries that the R layer uses run the same drivers as the host
# entries on R's vectors in place: for the same seed they must give the same
# draws, element for element, and they must leave R in a usable state when
# they fail or are interrupted.

call_chain <- function(entry, X, y, nsamp, burn, ortho, known, extra) {
  .Call(entry, as.double(y), X, c(2, 1, 2, 2, 1, 1), known, as.integer(nsamp),
        as.integer(burn), ortho, extra, 1L, TRUE, "standard", PACKAGE = "Tarnwick")
}

test_that("the sampler calls give the draws of the host entries, element for element", {
  d <- small_data(n = 12)
  X <- scale(d$x)
  o <- orthogonal_design()
  wide <- matrix(c(1, 0.5, -1, 2, 0.3, 1, -0.2, 0.7, 0.1, -0.4, 1.1, 0.6), 3)
  cases <- list(
    list(sampler = "triangles", X = X, y = d$y, ortho = FALSE, known = c(0, 0, 0), extra = 0L),
    list(sampler = "triangles", X = X, y = d$y, ortho = FALSE, known = c(3, 0, 0.6), extra = 2L),
    list(sampler = "triangles", X = o$X, y = o$y, ortho = TRUE, known = c(0, 0, 0), extra = 0L),
    list(sampler = "normals", X = X, y = d$y, ortho = FALSE, known = c(0, 0, 0), extra = FALSE),
    list(sampler = "normals", X = X, y = d$y, ortho = FALSE, known = c(0, 1.5, 0), extra = TRUE),
    list(sampler = "normals", X = wide, y = c(1, -0.5, 0.8), ortho = FALSE,
         known = c(0, 0, 0), extra = TRUE),
    list(sampler = "normals", X = o$X, y = o$y, ortho = TRUE, known = c(0, 0, 0.5), extra = FALSE))
  for (case in cases) {
    label <- sprintf("%s, ortho %s, known %s, extra %s", case$sampler, case$ortho,
                     paste(case$known, collapse = "/"), case$extra)
    nsamp <- 15
    set.seed(11)
    if (case$sampler == "triangles") {
      host <- triangles(case$X, case$y, nsamp, burn = 4, sig2_true = case$known[1],
                        tau_true = case$known[2], alpha_true = case$known[3],
                        ortho = case$ortho, niter = case$extra)
      set.seed(11)
      capture.output(out <- call_chain("bridge_regression_call", case$X, case$y, nsamp, 4,
                                       case$ortho, case$known, case$extra))
      latent <- c("beta", "u", "omega", "shape")
    } else {
      host <- stable_chain(case$X, case$y, nsamp, burn = 4, ortho = case$ortho,
                           sig2_true = case$known[1], tau_true = case$known[2],
                           alpha_true = case$known[3], sig2_shape = 2,
                           entry = if (case$extra) "bridge_reg_stable_fast" else "bridge_reg_stable")
      host$beta <- t(host$beta)
      host$lambda <- t(host$lambda)
      set.seed(11)
      capture.output(out <- call_chain("bridge_reg_stable_call", case$X, case$y, nsamp, 4,
                                       case$ortho, case$known, case$extra))
      latent <- c("beta", "lambda")
    }
    for (name in latent) {
      expect_identical(dim(out[[name]]), c(ncol(case$X), as.integer(nsamp)), label = label)
      expect_identical(as.vector(out[[name]]), as.vector(host[[name]]),
                       label = paste(label, name))
    }
    for (name in c("sig2", "tau", "alpha")) {
      expect_identical(out[[name]], host[[name]], label = paste(label, name))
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
    host <- .C("bridge_EM", beta = double(3), y, as.double(X), case$tau, 0.5, 3L, 30L, 1e6,
               1e-10, max_iter = 200L, case$cg, PACKAGE = "Tarnwick")
    capture.output(out <- .Call("bridge_EM_call", y, X, case$tau, 0.5, 1e6, 1e-10, 200L,
                                case$cg, "standard", PACKAGE = "Tarnwick"))
    expect_identical(out$beta, host$beta)
    expect_identical(out$work, host$max_iter)
  }
})

test_that("an error inside a call reaches R with its message, and R goes on", {
  d <- small_data(n = 12)
  X <- scale(d$x)
  bad <- list(
    list(args = list(d$y[-1], X), message = "'y' must be a double vector of length 12"),
    list(args = list(d$y, as.vector(X)), message = "'X' must be a double matrix"),
    list(args = list(d$y, X, thin = 0L), message = "'thin' must be at least 1"),
    list(args = list(d$y, X, ortho = NA), message = "'ortho' must be TRUE or FALSE"))
  for (case in bad) {
    a <- modifyList(list(thin = 1L, ortho = FALSE), case$args[-(1:2)])
    call <- function() .Call("bridge_reg_stable_call", case$args[[1]], case$args[[2]],
                             c(2, 1, 2, 2, 1, 1), c(0, 0, 0), 5L, 2L, a$ortho, FALSE, a$thin,
                             TRUE, "lean", PACKAGE = "Tarnwick")
    expect_error(call(), case$message, fixed = TRUE)
  }
  set.seed(3)
  capture.output(after <- call_chain("bridge_reg_stable_call", X, d$y, 5, 2, FALSE, c(0, 0, 0), FALSE))
  set.seed(3)
  host <- stable_chain(X, d$y, 5, burn = 2, sig2_shape = 2)
  expect_identical(after$sig2, host$sig2)
})

test_that("a call stopped by a time limit unwinds with that error and the next call runs as before", {
  d <- small_data(n = 12)
  X <- scale(d$x)
  for (entry in c("bridge_regression_call", "bridge_reg_stable_call")) {
    extra <- if (entry == "bridge_regression_call") 0L else FALSE
    setTimeLimit(elapsed = 0.5)
    got <- tryCatch(capture.output(call_chain(entry, X, d$y, 5, 2e9, FALSE, c(0, 0, 0), extra)),
                    interrupt = function(e) "interrupt", error = function(e) conditionMessage(e))
    setTimeLimit()
    expect_identical(got, "reached elapsed time limit", label = entry)
  }
  set.seed(4)
  capture.output(out <- call_chain("bridge_regression_call", X, d$y, 5, 3, FALSE, c(0, 0, 0), 0L))
  set.seed(4)
  host <- triangles(X, d$y, 5, burn = 3)
  expect_identical(as.vector(out$beta), as.vector(host$beta))
})

test_that("thinning keeps every k-th draw of the unthinned chain, and unkept latents keep their last state", {
  d <- small_data(n = 12)
  X <- scale(d$x)
  run <- function(entry, extra, nsamp, thin, keep_latent, known = c(0, 0, 0)) {
    set.seed(21)
    capture.output(out <- .Call(entry, d$y, X, c(2, 1, 2, 2, 1, 1), known, as.integer(nsamp),
                                3L, FALSE, extra, as.integer(thin), keep_latent, "lean",
                                PACKAGE = "Tarnwick"))
    out
  }
  cases <- list(
    list(entry = "bridge_regression_call", extra = 0L, latent = c("u", "omega", "shape"),
         known = c(0, 0, 0)),
    list(entry = "bridge_regression_call", extra = 1L, latent = c("u", "omega", "shape"),
         known = c(2, 1, 0.5)),
    list(entry = "bridge_reg_stable_call", extra = FALSE, latent = "lambda", known = c(0, 0, 0)),
    list(entry = "bridge_reg_stable_call", extra = TRUE, latent = "lambda", known = c(0, 0, 0)))
  for (case in cases) {
    label <- paste(case$entry, case$extra)
    full <- run(case$entry, case$extra, 10, 1, TRUE, case$known)
    thinned <- run(case$entry, case$extra, 4, 3, TRUE, case$known)
    kept <- c(1, 4, 7, 10)
    expect_identical(thinned$beta, full$beta[, kept], label = label)
    for (name in c("sig2", "tau", "alpha")) {
      expect_identical(thinned[[name]], full[[name]][kept], label = paste(label, name))
    }
    for (name in case$latent) {
      expect_identical(thinned[[name]], full[[name]][, kept], label = paste(label, name))
    }
    lean <- run(case$entry, case$extra, 4, 3, FALSE, case$known)
    expect_identical(lean$beta, thinned$beta, label = label)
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
    capture.output(out <- .Call("bridge_regression_call", o$y, o$X, c(2, 1, 2, 2, 1, 1),
                                c(0, 0, 0), 20L, 5L, TRUE, 0L, 1L, FALSE, build,
                                PACKAGE = "Tarnwick"))
    out
  }
  expect_equal(run_ortho("lean")$beta, run_ortho("standard")$beta, tolerance = 1e-10)
  set.seed(30)
  tall <- matrix(rnorm(400), 80, 5)
  wide <- matrix(rnorm(60), 6, 10)
  cases <- list(list(X = tall, build = "lean", fast = FALSE),
                list(X = tall[1:12, ], build = "lean", fast = FALSE),
                list(X = wide, build = "wide", fast = TRUE))
  for (case in cases) {
    y <- drop(case$X %*% rep(c(1, -0.5), length.out = ncol(case$X))) + rnorm(nrow(case$X))
    run <- function(build) {
      set.seed(31)
      capture.output(out <- .Call("bridge_reg_stable_call", y, case$X, c(2, 1, 2, 2, 1, 1),
                                  c(0, 0, 0), 20L, 5L, FALSE, case$fast, 1L, FALSE, build,
                                  PACKAGE = "Tarnwick"))
      out
    }
    standard <- run("standard")
    lean <- run(case$build)
    label <- paste(case$build, nrow(case$X), "x", ncol(case$X))
    expect_equal(lean$beta, standard$beta, tolerance = 1e-7, label = label)
    expect_equal(lean$sig2, standard$sig2, tolerance = 1e-7, label = label)
  }
})
