# A small regression with three predictors on different scales, one of them
# without effect.
small_data <- function(n = 40, seed = 1) {
  set.seed(seed)
  x <- cbind(a = rnorm(n, 10, 3), b = runif(n, 0, 100), c = rnorm(n))
  y <- 2 + 1.5 * x[, "a"] - 0.05 * x[, "b"] + rnorm(n, sd = 2)
  list(x = x, y = y, frame = data.frame(x, y = y))
}
