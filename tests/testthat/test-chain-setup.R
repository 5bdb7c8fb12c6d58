# The chains of a fit read one set-up (bridge_setup_call) instead of each
# building the model from X: a chain given the set-up, in this process or
# as the parts another process is sent, draws what it draws when it builds
# its own, also after another chain has read the set-up (and completed the
# members it builds on first use), and a set-up of other data is refused.

setup_designs <- function() {
  set.seed(11)
  tall <- matrix(rnorm(240), 40, 6)
  o <- orthogonal_design()
  wide <- matrix(rnorm(96), 8, 12)
  list(tall = list(X = tall, y = drop(tall %*% c(1, 0, 0, -1, 0, 0.5)) + rnorm(40)),
       gram = list(X = tall[, 1:3], y = tall[, 4]),
       ortho = list(X = o$X, y = o$y),
       wide = list(X = wide, y = rnorm(8)))
}

chain_settings <- function(mixture, chain, build, ortho = FALSE) {
  list(family = "gaussian", mixture = mixture, chain = chain,
       prior = c(1, 1, 2, 2, 1, 1), known = c(0, 0, 0), nsamp = 15L, burn = 3L,
       ortho = ortho, thin = 1L, keep_latent = TRUE, build = build, niter = 1L, fast = FALSE)
}

# The set-up, with what its build prints (that X'X is singular) kept off
# the console.
make_setup <- function(data, build) {
  utils::capture.output(s <- .Call("bridge_setup_call", data, build, PACKAGE = "Tarnwick"))
  s$setup
}

# One chain from the L'Ecuyer-CMRG stream of seed; the caller's generator
# (its kind too) is restored, so that later tests draw as they would have.
run_seeded <- function(data, settings, seed) {
  saved <- get(".Random.seed", envir = globalenv())
  on.exit(assign(".Random.seed", saved, envir = globalenv()))
  set.seed(seed, kind = "L'Ecuyer-CMRG")
  utils::capture.output(out <- .Call("bridge_chain_call", data, settings, PACKAGE = "Tarnwick"))
  out$runtime <- NULL
  attributes(out)[c("state", "out_of_bounds")] <- NULL
  out
}

test_that("a chain draws the same from the shared set-up as from its own model", {
  d <- setup_designs()
  cases <- list(
    list("triangles", "improved", "tall", "lean"),
    list("triangles", "original", "tall", "lean"),
    list("triangles", "original", "gram", "lean"),
    list("triangles", "improved", "wide", "wide"),
    list("triangles", "original", "wide", "lean"),
    list("triangles", "original", "ortho", "lean", TRUE),
    list("triangles", "improved", "ortho", "lean", TRUE),
    list("normals", "improved", "tall", "lean"),
    list("normals", "original", "gram", "lean"),
    list("normals", "improved", "wide", "wide"),
    list("normals", "collapsed", "wide", "wide"),
    list("normals", "original", "ortho", "lean", TRUE))
  for (case in cases) {
    label <- paste(unlist(case), collapse = " ")
    design <- d[[case[[3]]]]
    settings <- chain_settings(case[[1]], case[[2]], case[[4]], length(case) > 4L)
    data <- list(y = design$y, X = design$X)
    setup <- make_setup(data, settings$build)
    parts <- .Call("bridge_setup_parts_call", setup, PACKAGE = "Tarnwick")$parts
    # The set-up in this process, its parts as another process gets them,
    # and a pointer that was sent there, which holds no model: the chain
    # then builds its own.
    forms <- list(pointer = setup, parts = unserialize(serialize(parts, NULL)),
                  sent = unserialize(serialize(setup, NULL)))
    for (form in names(forms)) {
      shared <- c(data, list(setup = forms[[form]]))
      for (seed in c(1, 2)) {
        expect_identical(run_seeded(shared, settings, seed), run_seeded(data, settings, seed),
                         label = paste(label, form, "seed", seed))
      }
    }
    # A freed set-up holds no model either.
    .Call("bridge_setup_free_call", setup, PACKAGE = "Tarnwick")
    expect_identical(run_seeded(c(data, list(setup = setup)), settings, 3),
                     run_seeded(data, settings, 3), label = paste(label, "freed"))
  }
})

test_that("a set-up of other data, of another build or of another kind is refused", {
  d <- setup_designs()$tall
  data <- list(y = d$y, X = d$X)
  setup <- make_setup(data, "lean")
  settings <- chain_settings("normals", "improved", "lean")
  other_x <- list(y = d$y, X = d$X + 0, setup = setup)
  other_y <- list(y = d$y + 0, X = d$X, setup = setup)
  for (bad in list(other_x, other_y)) {
    expect_error(.Call("bridge_chain_call", bad, settings, PACKAGE = "Tarnwick"),
                 "other data or with another build", class = "tarnwick_entry_error")
  }
  expect_error(.Call("bridge_chain_call", c(data, list(setup = setup)),
                     replace(settings, "build", "wide"), PACKAGE = "Tarnwick"),
               "other data or with another build", class = "tarnwick_entry_error")
  parts <- .Call("bridge_setup_parts_call", setup, PACKAGE = "Tarnwick")$parts
  narrow <- list(y = d$y, X = d$X[, 1:5])
  expect_error(.Call("bridge_chain_call", c(narrow, list(setup = parts)), settings,
                     PACKAGE = "Tarnwick"),
               "other data or with another build", class = "tarnwick_entry_error")
  parts$XX <- parts$XX[1:5, 1:5]
  expect_error(.Call("bridge_chain_call", c(data, list(setup = parts)), settings,
                     PACKAGE = "Tarnwick"),
               "'XX' does not fit", class = "tarnwick_entry_error")
  expect_error(.Call("bridge_chain_call", c(data, list(setup = 1)), settings,
                     PACKAGE = "Tarnwick"),
               "the set-up of a fit", class = "tarnwick_entry_error")
  expect_error(.Call("bridge_setup_call", data, "standard", PACKAGE = "Tarnwick"),
               "\"lean\" or \"wide\"", class = "tarnwick_entry_error")
})
