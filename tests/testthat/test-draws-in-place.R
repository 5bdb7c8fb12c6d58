# The chains of a fit write each stored draw once into the fit's arrays
# [draw, chain, predictor], the coefficients divided by their scale; the
# oracle is the entry's own output, one column per draw, from the same
# stream.

in_place_job <- function(method, keep_latent, thin, N = 40L, P = 5L) {
  set.seed(11)
  X <- matrix(rnorm(N * P), N, P)
  y <- drop(X[, 1:5] %*% c(1.5, -1, 0, 0, 0.5)) + rnorm(N)
  list(y = y, X = X, P = P, N = N, method = method, chain = "improved", nsamp = 12L, burn = 5L,
       niter = 0L, ortho = FALSE, sig2 = 0, tau = 0, alpha = 0, thin = thin,
       prior = list(sig2_shape = 1, sig2_scale = 1, nu_shape = 2, nu_rate = 2, alpha_a = 1,
                    alpha_b = 1),
       keep_latent = keep_latent, build = "lean", fast_kernels = TRUE, fast_draw = FALSE)
}

sample_from <- function(job, seed = 5) {
  sampler <- switch(job$method, triangles = Tarnwick:::sample_triangles,
                    normals = Tarnwick:::sample_normals)
  stream <- Tarnwick:::chain_streams(seed, 1)[[1]]
  old <- if (exists(".Random.seed", globalenv())) get(".Random.seed", globalenv())
  on.exit(if (is.null(old)) rm(".Random.seed", envir = globalenv())
          else assign(".Random.seed", old, globalenv()))
  assign(".Random.seed", stream, globalenv())
  utils::capture.output(out <- sampler(job))
  out
}

test_that("a chain's draws are written once into the fit's arrays, at its row and column", {
  # the last: more predictors than rows, the collapsed chain
  cases <- list(list("triangles", FALSE, 1L, 40L, 5L), list("triangles", TRUE, 2L, 40L, 5L),
                list("normals", TRUE, 1L, 40L, 5L), list("normals", FALSE, 3L, 40L, 5L),
                list("normals", TRUE, 2L, 12L, 20L))
  for (case in cases) {
    label <- paste(case, collapse = " ")
    job <- do.call(in_place_job, case)
    scale <- rep_len(c(2, 0.5, 1, 4, 0.25), job$P)
    latent <- Tarnwick:::latent_names[[job$method]]
    kept <- if (job$keep_latent) latent
    plain <- sample_from(job)
    # The fit's arrays, with room for two earlier draws of each chain.
    arrays <- Tarnwick:::draw_arrays(job$nsamp + 2L, 2L, job$P, kept)
    written <- sample_from(c(job, list(draw_arrays = arrays, draw_row = 3, draw_chain = 2, draw_scale = scale)))
    expect_null(written$beta)
    expect_equal(arrays$beta[3:14, 2, ], t(plain$beta / scale), tolerance = 0, label = label)
    expect_true(all(is.na(arrays$beta[1:2, , ])) && all(is.na(arrays$beta[, 1, ])), label = label)
    for (name in kept) {
      expect_equal(arrays[[name]][3:14, 2, ], t(plain[[name]]), tolerance = 0, label = label)
    }
    expect_identical(written[c("sig2", "tau", "alpha", "state")],
                     plain[c("sig2", "tau", "alpha", "state")], label = label)
    # A chain in another process writes into arrays of its own, which the
    # fit's take in at the chain's column.
    own <- sample_from(c(job, list(draw_scale = scale)))
    target <- Tarnwick:::draw_arrays(job$nsamp, 3L, job$P, kept)
    for (name in names(own$arrays)) {
      .Call("place_draws_call", target[[name]], own$arrays[[name]], 1L, 2L, PACKAGE = "Tarnwick")
    }
    expect_equal(target$beta[, 2, ], t(plain$beta / scale), tolerance = 0, label = label)
    expect_true(all(is.na(target$beta[, -2, ])), label = label)
  }
})

test_that("the entry refuses arrays without room for the draws", {
  job <- in_place_job("triangles", FALSE, 1L)
  arrays <- Tarnwick:::draw_arrays(job$nsamp, 2L, job$P, NULL)
  for (at in list(c(2, 1), c(1, 3))) {
    expect_error(sample_from(c(job, list(draw_arrays = arrays, draw_row = at[1], draw_chain = at[2],
                                         draw_scale = rep(1, 5)))),
                 "'beta' has no room for the draws", fixed = TRUE)
  }
  short <- list(beta = array(0, c(job$nsamp, 1L, 4L)))
  expect_error(sample_from(c(job, list(draw_arrays = short, draw_row = 1, draw_chain = 1,
                                       draw_scale = rep(1, 5)))),
               "must be a double array [draw, chain, 5]", fixed = TRUE)
})

test_that("fits with chains in this session and on forked processes have the same draws", {
  skip_on_os("windows")
  set.seed(2)
  x <- matrix(rnorm(50 * 4), 50, 4)
  y <- drop(x %*% c(1, 0, -1, 0.5)) + rnorm(50)
  for (method in c("triangles", "normals")) {
    fit <- function(cores) {
      unconverged_ok(bridge_reg(x, y, method = method, nsamp = 40, burn = 10, chains = 2,
                                cores = cores, keep_latent = TRUE, seed = 3))$draws
    }
    expect_identical(fit(1), fit(2), label = method)
  }
})

test_that("the intercept's centres subtract the predictors in order, from the draws asked for", {
  set.seed(4)
  beta <- array(rnorm(7 * 2 * 3) * 10^(0:6), c(7, 2, 3))
  x_center <- c(1e8, -3.3, 0.7)
  got <- .Call("intercept_centres_call", beta, 3L, 2L, 4L, 1.25, x_center, PACKAGE = "Tarnwick")
  want <- rep(1.25, 4)
  for (j in 1:3) want <- want - beta[3:6, 2, j] * x_center[j]
  expect_identical(got, want)
  expect_error(.Call("intercept_centres_call", beta, 5L, 2L, 4L, 1.25, x_center,
                     PACKAGE = "Tarnwick"), "no such draws")
})
