# The binomial family: its responses in glm()'s forms and the model of its
# observations.

# A binomial response in glm()'s forms, as the matrix cbind(successes,
# failures): 0/1 numbers, logicals (TRUE a success), a factor (its first
# level a failure, every other level a success) or a two-column matrix of
# whole counts. Missing values stay missing, for the checks of the design.
binomial_counts <- function(y, what) {
  forms <- "0/1 numbers, logicals, a factor (first level: failure) or cbind(successes, failures)"
  if (is.data.frame(y) && ncol(y) == 1L) y <- y[[1L]]
  if (is.factor(y)) {
    s <- as.double(as.integer(y) != 1L)
  } else if (is.logical(y) && is.null(dim(y))) {
    s <- as.double(y)
  } else if (is.matrix(y) && is.numeric(y) && ncol(y) == 2L) {
    counts <- y[stats::complete.cases(y), , drop = FALSE]
    if (any(!is.finite(counts) | counts < 0 | counts != round(counts))) {
      fail("%s: the counts of cbind(successes, failures) must be whole numbers >= 0", what)
    }
    if (any(counts > max_elements)) {
      fail("%s: counts above 2^31 - 1 are not supported", what)
    }
    return(unname(y) + 0)
  } else if (is.numeric(y) && !is.object(y) && is.null(dim(y))) {
    if (any(!is.na(y) & y != 0 & y != 1)) {
      fail("%s for family = binomial must be %s; proportions need their trials, as cbind(successes, failures)",
           what, forms)
    }
    s <- as.double(y)
  } else {
    fail("%s for family = binomial must be %s", what, forms)
  }
  cbind(s, 1 - s, deparse.level = 0)
}

# The binomial model of the observations given the linear predictors eta
# (one row per draw, one column per observation) and the trials of each:
# replicated successes, and the log probability of observed ones.
binomial_observation <- function(trials) {
  list(simulate = function(eta) {
         stats::rbinom(length(eta), rep(trials, each = nrow(eta)), stats::plogis(eta))
       },
       log_density = function(y, eta) {
         stats::dbinom(rep(y, each = nrow(eta)), rep(trials, each = nrow(eta)),
                       stats::plogis(eta), log = TRUE)
       })
}
