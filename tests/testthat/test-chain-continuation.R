# A chain continued from the state its entry returned (attribute "state"),
# with the random stream where the first run left it and no burn-in, gives
# the draws of one run as long as both: every coefficient, latent variable
# and scalar (the df of t errors and the size of counts included), for
# each kind of chain and with thinning.

test_that("two runs of the chain entry, the second resumed from the first, are one run", {
  d <- small_data(n = 12)
  X <- scale(d$x)
  wins <- as.double(d$y > median(d$y))
  linear <- function(mixture, chain, known = c(0, 0, 0)) {
    list(data = list(y = d$y, X = X),
         settings = list(family = "gaussian", mixture = mixture, chain = chain,
                         prior = c(2, 1, 2, 2, 1, 1), known = known, ortho = FALSE,
                         niter = 0L, fast = FALSE, keep_latent = TRUE, build = "lean"))
  }
  counts <- round(exp(1 + 0.3 * X[, 1]) * (1 + seq_len(12) %% 3))
  family <- function(name, y) {
    list(data = list(y = y, X = X, offset = double(12)),
         settings = list(family = name, mixture = "normals", prior = c(2, 1, 2, 2, 1, 1),
                         known = c(0, 0, 0), intercept = TRUE, fast = FALSE,
                         keep_latent = TRUE, build = "lean", df = 0, df_prior = c(2, 0.1),
                         size = 0, size_prior = c(2, 0.1)))
  }
  cases <- list(
    linear("triangles", "improved"),
    linear("triangles", "original", c(0, 0.8, 0.6)),
    linear("triangles", "original"),
    linear("normals", "improved"),
    linear("normals", "original"),
    list(data = list(y = wins, X = X, n = rep(1, 12)),
         settings = list(family = "binomial", mixture = "normals", prior = c(2, 2, 1, 1),
                         known = c(0, 0), intercept = TRUE, fast = FALSE, keep_latent = TRUE,
                         build = "lean")),
    # df and size sampled: the likelihood's own parameter travels in the state
    family("student_t", d$y),
    family("laplace", d$y),
    family("negative_binomial", counts),
    family("poisson", counts))
  for (case in cases) {
    for (thin in c(1L, 2L)) {
      label <- paste(case$settings$family, case$settings$mixture, case$settings$chain,
                     "thin", thin)
      run <- function(nsamp, burn, resume = NULL) {
        settings <- c(case$settings, list(nsamp = as.integer(nsamp), burn = as.integer(burn),
                                          thin = thin, resume = resume))
        capture.output(out <- .Call("bridge_chain_call", case$data, settings,
                                    PACKAGE = "Tarnwick"))
        out
      }
      set.seed(8)
      whole <- run(20, 3)
      set.seed(8)
      first <- run(10, 3)
      second <- run(10, 0, attr(first, "state"))
      expect_named(attr(first, "state"), c("beta", "u", "omega", "shape", "lambda",
                                           "intercept", "sig2", "tau", "alpha",
                                           "likelihood_parameter"))
      for (name in setdiff(names(whole), "runtime")) {
        w <- whole[[name]]
        if (is.matrix(w)) {
          expect_identical(first[[name]], w[, 1:10], label = paste(label, name))
          expect_identical(second[[name]], w[, 11:20], label = paste(label, name))
        } else {
          expect_identical(c(first[[name]], second[[name]]), w, label = paste(label, name))
        }
      }
    }
  }
})

test_that("a state that does not fit the chain is refused with what is wrong", {
  d <- small_data(n = 12)
  X <- scale(d$x)
  settings <- list(family = "gaussian", mixture = "normals", chain = "improved",
                   prior = c(2, 1, 2, 2, 1, 1), known = c(0, 0, 0), ortho = FALSE, fast = FALSE,
                   keep_latent = TRUE, build = "lean", nsamp = 3L, burn = 1L, thin = 1L)
  capture.output(out <- .Call("bridge_chain_call", list(y = d$y, X = X), settings,
                              PACKAGE = "Tarnwick"))
  state <- attr(out, "state")
  bad <- list(
    list(state = modifyList(state, list(beta = 1)),
         message = "'resume$beta' must have 3 elements"),
    list(state = modifyList(state, list(lambda = c(1, 2))),
         message = "'resume$lambda' must have 3 elements or none"),
    list(state = state[names(state) != "tau"], message = "'resume' has no element 'tau'"),
    # A state of the triangle chain has no lambda for the normal chain.
    list(state = modifyList(state, list(lambda = double(0), u = c(0.5, 0.5, 0.5))),
         message = "Incompatible dimension."))
  for (case in bad) {
    err <- tryCatch(capture.output(.Call("bridge_chain_call", list(y = d$y, X = X),
                                         c(settings, list(resume = case$state)),
                                         PACKAGE = "Tarnwick")),
                    error = function(e) e)
    expect_s3_class(err, "tarnwick_entry_error")
    expect_identical(conditionMessage(err), case$message)
  }
})
