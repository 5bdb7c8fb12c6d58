# Base-graphics plots of fits and coefficient paths.

chain_colours <- function(k) {
  grDevices::hcl.colors(max(k, 2L), "Dark 3")[seq_len(k)]
}

panel_layout <- function(n) {
  cols <- ceiling(sqrt(n))
  c(ceiling(n / cols), cols)
}

select_pars <- function(available, pars) {
  if (is.null(pars)) return(available)
  if (!is.character(pars) || !all(pars %in% available)) {
    fail("'pars' must name parameters among: %s", paste(available, collapse = ", "))
  }
  pars
}

#' Plots of a bridge regression
#'
#' \code{"trace"}: the draws of every chain against the iteration, one panel
#' per parameter. \code{"density"}: a kernel density of every chain's draws,
#' one panel per parameter. \code{"intervals"}: the coefficients' posterior
#' medians with 50 \% (thick) and 95 \% (thin) credible intervals.
#'
#' @param x a fit from \code{\link{bridge_reg}}.
#' @param type \code{"trace"}, \code{"density"} or \code{"intervals"}.
#' @param pars names of the parameters to plot (see
#'   \code{\link{as.array.bridge_reg}}); by default every sampled parameter,
#'   and for \code{"intervals"} every coefficient except the intercept.
#' @param standardized for \code{"intervals"}: show the coefficients of the
#'   standardised predictors (each multiplied by its predictor's standard
#'   deviation), which makes predictors in different units comparable.
#' @param ... graphical parameters passed to the plotting functions.
#' @return \code{x}, invisibly.
#' @examples
#' fit <- bridge_reg(y ~ ., data = diabetes, nsamp = 200, burn = 50,
#'                   chains = 2, seed = 1)
#' plot(fit, pars = c("bmi", "s5", "tau", "alpha"))
#' plot(fit, type = "density", pars = c("bmi", "sig2"))
#' plot(fit, type = "intervals", standardized = TRUE)
#' @export
plot.bridge_reg <- function(x, type = c("trace", "density", "intervals"),
                            pars = NULL, standardized = FALSE, ...) {
  type <- match.arg(type)
  draws <- as.array(x)
  available <- dimnames(draws)$variable
  if (type == "intervals") {
    coef_names <- coefficient_names(x)
    pars <- select_pars(available, if (is.null(pars)) coef_names else pars)
    label <- "coefficient"
    if (check_flag(standardized, "standardized")) {
      coefs <- intersect(pars, coef_names)
      sds <- predictor_sds(x)[match(coefs, coef_names)]
      draws[, , coefs] <- sweep(draws[, , coefs, drop = FALSE], 3L, sds, "*")
      label <- "coefficient x sd of predictor"
    }
    interval_plot(draws, pars, label, ...)
    return(invisible(x))
  }
  pars <- select_pars(available, pars)
  colours <- chain_colours(x$chains)
  old <- graphics::par(mfrow = panel_layout(length(pars)),
                       mar = c(3, 3, 2, 1), mgp = c(1.8, 0.6, 0))
  on.exit(graphics::par(old))
  iterations <- x$burn + seq_len(x$nsamp)
  for (par in pars) {
    values <- matrix(draws[, , par], nrow = x$nsamp)
    if (type == "trace") {
      graphics::matplot(iterations, values, type = "l", lty = 1, col = colours,
                        xlab = "iteration", ylab = "", main = par, ...)
    } else {
      densities <- lapply(seq_len(x$chains), function(k) stats::density(values[, k]))
      ylim <- c(0, max(vapply(densities, function(d) max(d$y), 0)))
      xlim <- range(vapply(densities, function(d) range(d$x), c(0, 0)))
      graphics::plot(NA, xlim = xlim, ylim = ylim, xlab = par, ylab = "density",
                     main = par, ...)
      for (k in seq_along(densities)) graphics::lines(densities[[k]], col = colours[k])
    }
  }
  invisible(x)
}

interval_plot <- function(draws, pars, label, ...) {
  pooled <- matrix(draws[, , pars], ncol = length(pars))
  q <- apply(pooled, 2L, stats::quantile, probs = c(0.025, 0.25, 0.5, 0.75, 0.975))
  at <- rev(seq_along(pars))
  old <- graphics::par(mar = c(4, max(4, max(nchar(pars)) * 0.6 + 1), 2, 1))
  on.exit(graphics::par(old))
  graphics::plot(q[3L, ], at, xlim = range(q), ylim = c(0.5, length(pars) + 0.5),
                 yaxt = "n", pch = 19, xlab = label, ylab = "",
                 main = "Posterior medians, 50% and 95% intervals", ...)
  graphics::abline(v = 0, col = "grey60", lty = 2)
  graphics::segments(q[1L, ], at, q[5L, ], at, lwd = 1)
  graphics::segments(q[2L, ], at, q[4L, ], at, lwd = 4)
  graphics::axis(2L, at = at, labels = pars, las = 1)
}

#' @rdname bridge_path
#' @param x a path from \code{bridge_path}.
#' @param label write the predictors' names at the right end of their paths.
#' @param standardized plot the coefficients of the standardised predictors
#'   (each multiplied by its predictor's standard deviation).
#' @export
plot.bridge_path <- function(x, label = TRUE, standardized = FALSE, ...) {
  log_tau <- log(x$tau)
  beta <- x$beta
  ylab <- "coefficient"
  if (check_flag(standardized, "standardized")) {
    beta <- beta * x$x_sd
    ylab <- "coefficient x sd of predictor"
  }
  colours <- chain_colours(nrow(beta))
  old <- graphics::par(mar = c(4, 4, 3, if (label) 5 else 1))
  on.exit(graphics::par(old))
  graphics::matplot(log_tau, t(beta), type = "l", lty = 1, col = colours,
                    xlab = expression(log(tau)), ylab = ylab, ...)
  graphics::abline(h = 0, col = "grey60", lty = 2)
  active <- colSums(beta != 0)
  ticks <- pretty(log_tau)
  ticks <- ticks[ticks >= min(log_tau) & ticks <= max(log_tau)]
  nearest <- vapply(ticks, function(t) which.min(abs(log_tau - t)), 1L)
  graphics::axis(3L, at = ticks, labels = active[nearest])
  graphics::mtext("non-zero coefficients", side = 3L, line = 2, cex = 0.8)
  if (label) {
    last <- which.max(log_tau)
    graphics::mtext(rownames(beta), side = 4L, at = beta[, last], las = 1,
                    line = 0.3, cex = 0.7, col = colours)
  }
  invisible(x)
}
