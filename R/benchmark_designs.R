# The designs on which the samplers' efficiency is measured (bench/) and on
# which the chains are compared (tests): each a list of X (centred
# predictors; diabetes also scaled to unit sd) and y (centred). The random
# designs draw from their own seed and leave the caller's generator as it
# was.
#   diabetes        the package's data, N = 442, P = 10
#   synthetic       N = 200, P = 100, corr(x_j, x_k) = 0.7^|j - k|, five large coefficients
#   wide            N = 100, P = 500, corr(x_j, x_k) = 0.5^|j - k|, ten non-zero coefficients
#   equicorrelated  N = 100, P = 50, every correlation 0.9, five non-zero coefficients
benchmark_design <- function(name = c("diabetes", "synthetic", "wide", "equicorrelated")) {
  name <- match.arg(name)
  if (name == "diabetes") {
    d <- Tarnwick::diabetes
    x <- scale(as.matrix(d[, setdiff(names(d), "y")]))
    return(list(X = unname(x), y = d$y - mean(d$y)))
  }
  saved <- get_seed()
  on.exit(put_seed(saved))
  set.seed(switch(name, synthetic = 8, wide = 9, equicorrelated = 10), kind = "Mersenne-Twister",
           normal.kind = "Inversion", sample.kind = "Rejection")
  neighbours <- function(N, P, rho) {
    x <- matrix(stats::rnorm(N * P), N, P)
    for (j in 2:P) x[, j] <- rho * x[, j - 1] + sqrt(1 - rho^2) * x[, j]
    x
  }
  if (name == "synthetic") {
    x <- neighbours(200, 100, 0.7)
    beta <- replace(numeric(100), c(5, 20, 40, 60, 85), c(4, -3, 3, -5, 2.5))
  } else if (name == "wide") {
    x <- neighbours(100, 500, 0.5)
    beta <- replace(numeric(500), seq(10, 500, length.out = 10),
                    c(3, -2, 2.5, -3, 2, 1.5, -2, 3, -1.5, 2))
  } else {
    x <- sqrt(0.9) * stats::rnorm(100) + sqrt(0.1) * matrix(stats::rnorm(100 * 50), 100, 50)
    beta <- replace(numeric(50), c(3, 14, 25, 36, 47), c(2, -2, 1.5, 3, -1))
  }
  y <- drop(x %*% beta + stats::rnorm(nrow(x)))
  list(X = scale(x, scale = FALSE), y = y - mean(y))
}
