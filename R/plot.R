# Base-graphics plots of fits and coefficient paths, legible from a few
# parameters to hundreds: at most 16 panels a page, long traces thinned for
# drawing, translucent chain colours with a legend, and labels that never
# overlap.

chain_colours <- function(k, alpha = 1) {
  grDevices::adjustcolor(grDevices::hcl.colors(max(k, 2L), "Dark 3")[seq_len(k)],
                         alpha.f = alpha)
}

# n colours in which neighbours (in the order given) differ in hue: the
# hues of a qualitative palette visited with a stride coprime to n.
distinct_colours <- function(n) {
  if (n <= 8L) return(grDevices::hcl.colors(max(n, 2L), "Dark 3")[seq_len(n)])
  palette <- grDevices::hcl.colors(n, "Dark 3")
  stride <- max(2L, round(n * 0.382))
  while (gcd(stride, n) != 1L) stride <- stride + 1L
  palette[((seq_len(n) - 1L) * stride) %% n + 1L]
}

gcd <- function(a, b) if (b == 0L) a else gcd(b, a %% b)

panel_layout <- function(n) {
  cols <- ceiling(sqrt(n))
  c(ceiling(n / cols), cols)
}

select_pars <- function(available, pars) {
  if (is.null(pars)) return(available)
  if (!is.character(pars) || !all(pars %in% available)) {
    shown <- utils::head(available, 20L)
    fail("'pars' must name parameters among: %s%s", paste(shown, collapse = ", "),
         if (length(available) > 20L) sprintf(" and %d more", length(available) - 20L) else "")
  }
  pars
}

# The panels that trace and density plots show by default: every parameter
# when there are at most 16, else the sampled scalars, the intercept and the
# coefficients whose chains mix worst (highest R-hat), 16 in all.
default_panels <- function(x, draws, limit = 16L) {
  available <- dimnames(draws)$variable
  if (length(available) <= limit) return(available)
  first <- intersect(c(sampled_scalars(x), "(Intercept)"), available)
  rest <- coefficient_names(x)
  rhat <- convergence_table(draws[, , rest, drop = FALSE])[, "Rhat"]
  worst <- rest[order(-replace(rhat, is.na(rhat), 0))][seq_len(limit - length(first))]
  message(sprintf("plot: %d of %d parameters, the scalars and the coefficients with the highest R-hat; choose others with 'pars'",
                  limit, length(available)))
  c(first, worst[order(match(worst, rest))])
}

#' Plots of a bridge regression
#'
#' \code{"trace"}: the draws of every chain against the iteration, one panel
#' per parameter, each chain in its own translucent colour (a legend on
#' top); chains longer than 1000 draws are thinned for drawing.
#' \code{"density"}: a kernel density of every chain's draws, one panel per
#' parameter. Both show at most 16 panels a page (further pages follow, and
#' an interactive device asks before each); by default, with more than 16
#' parameters, the sampled scalars, the intercept and the coefficients whose
#' chains mix worst. \code{"intervals"}: the coefficients' posterior
#' medians with 50 \% (thick) and 95 \% (thin) credible intervals, by
#' default for the standardised predictors, so that every interval is
#' visible on one scale; intervals that exclude zero are drawn in colour,
#' and with too many coefficients to label every row, those are the ones
#' labelled.
#'
#' @param x a fit from \code{\link{bridge_reg}}.
#' @param type \code{"trace"}, \code{"density"} or \code{"intervals"}.
#' @param pars names of the parameters to plot (see
#'   \code{\link{as.array.bridge_reg}}); by default as described above, and
#'   for \code{"intervals"} every coefficient except the intercept.
#' @param standardized for \code{"intervals"}: show the coefficients of the
#'   standardised predictors (each multiplied by its predictor's standard
#'   deviation), which makes predictors in different units comparable;
#'   \code{FALSE} shows the original scale.
#' @param ... graphical parameters passed to the plotting functions.
#' @return \code{x}, invisibly.
#' @examples
#' fit <- bridge_reg(y ~ ., data = diabetes, nsamp = 1000, chains = 2, seed = 1)
#' plot(fit, pars = c("bmi", "s5", "tau", "alpha"))
#' plot(fit, type = "density", pars = c("bmi", "sig2"))
#' plot(fit, type = "intervals")
#' @export
plot.bridge_reg <- function(x, type = c("trace", "density", "intervals"),
                            pars = NULL, standardized = TRUE, ...) {
  type <- check_choice(type, c("trace", "density", "intervals"), "type")
  draws <- as.array(x)
  available <- dimnames(draws)$variable
  if (type == "intervals") {
    coef_names <- coefficient_names(x)
    pars <- select_pars(available, if (is.null(pars)) coef_names else pars)
    coefs <- intersect(pars, coef_names)
    label <- if (length(coefs) == length(pars)) "coefficient" else "value"
    if (check_flag(standardized, "standardized") && length(coefs)) {
      sds <- predictor_sds(x)[match(coefs, coef_names)]
      draws[, , coefs] <- sweep(draws[, , coefs, drop = FALSE], 3L, sds, "*")
      label <- if (length(coefs) == length(pars)) {
        "coefficient x sd of predictor"
      } else {
        "value (coefficients x sd of predictor)"
      }
    }
    interval_plot(draws, pars, label, ...)
    return(invisible(x))
  }
  pars <- if (is.null(pars)) default_panels(x, draws) else select_pars(available, pars)
  chain_panels(x, draws, pars, type, ...)
  invisible(x)
}

# Trace or density panels, 16 a page, with a chain legend on every page.
chain_panels <- function(x, draws, pars, type, ...) {
  per_page <- 16L
  pages <- split(pars, ceiling(seq_along(pars) / per_page))
  lines_col <- chain_colours(x$chains, alpha = if (x$chains > 1L) 0.6 else 1)
  legend_col <- chain_colours(x$chains)
  old <- graphics::par(no.readonly = TRUE)
  on.exit(graphics::par(old))
  if (length(pages) > 1L && grDevices::dev.interactive()) {
    grDevices::devAskNewPage(TRUE)
    on.exit(grDevices::devAskNewPage(FALSE), add = TRUE)
  }
  # at most about 1000 drawn points a chain
  step <- max(1L, x$nsamp %/% 1000L)
  shown <- seq.int(1L, x$nsamp, by = step)
  iterations <- x$burn + shown
  for (page in pages) {
    graphics::par(mfrow = panel_layout(length(page)), mar = c(3, 3, 2, 1),
                  mgp = c(1.8, 0.6, 0), oma = c(0, 0, if (x$chains > 1L) 2 else 0, 0))
    for (par in page) {
      values <- matrix(draws[, , par], nrow = x$nsamp)
      if (type == "trace") {
        graphics::matplot(iterations, values[shown, , drop = FALSE], type = "l", lty = 1,
                          col = lines_col, xlab = "iteration", ylab = "", main = par, ...)
      } else {
        densities <- lapply(seq_len(x$chains), function(k) stats::density(values[, k]))
        ylim <- c(0, max(vapply(densities, function(d) max(d$y), 0)))
        xlim <- range(vapply(densities, function(d) range(d$x), c(0, 0)))
        graphics::plot(NA, xlim = xlim, ylim = ylim, xlab = "", ylab = "density",
                       main = par, ...)
        for (k in seq_along(densities)) {
          graphics::lines(densities[[k]], col = lines_col[k], lwd = 1.5)
        }
      }
    }
    if (x$chains > 1L) {
      chain_legend(legend_col)
    }
  }
}

# "chain 1  chain 2 ..." across the top margin of the page, each in its
# colour.
chain_legend <- function(colours) {
  labels <- paste("chain", seq_along(colours))
  # one figure over the whole page, on top of the panels
  graphics::par(fig = c(0, 1, 0, 1), new = TRUE, mar = c(0, 0, 0, 0), oma = c(0, 0, 0, 0))
  graphics::plot.new()
  graphics::plot.window(c(0, 1), c(0, 1), xaxs = "i", yaxs = "i")
  widths <- graphics::strwidth(paste0(labels, "   "), cex = 0.9)
  left <- 0.5 - sum(widths) / 2 + c(0, cumsum(widths)[-length(widths)])
  graphics::text(left, 1 - graphics::strheight("M", cex = 0.9), labels, col = colours,
                 adj = c(0, 0.5), cex = 0.9, font = 2, xpd = NA)
}

# The intervals of every parameter, one row each. With more rows than
# labels fit, only the intervals that exclude zero are labelled (the
# largest medians first, as many as fit); labels are spread along the axis
# so that none overlaps another, each tied to its row by a leader line.
# Returns the labels' heights, in the plot's coordinates.
interval_plot <- function(draws, pars, label, ...) {
  pooled <- matrix(draws[, , pars], ncol = length(pars))
  q <- apply(pooled, 2L, stats::quantile, probs = c(0.025, 0.25, 0.5, 0.75, 0.975))
  n <- length(pars)
  at <- rev(seq_len(n))
  signal <- q[1L, ] > 0 | q[5L, ] < 0
  colour <- ifelse(signal, "#B2182B", "grey35")
  cex <- if (n > 30) 0.7 else 1
  old <- graphics::par(mar = c(4, 4, 2, 1))
  on.exit(graphics::par(old))
  line_height <- graphics::strheight("M", "inches", cex = cex) * 1.3
  fits <- floor(graphics::par("pin")[2L] / line_height)
  labelled <- if (n <= fits) seq_len(n) else {
    candidates <- order(!signal, -abs(q[3L, ]))
    sort(utils::head(candidates[signal[candidates]], fits))
  }
  graphics::par(mar = c(4, max(4, max(nchar(pars[labelled]), 1) * 0.5 * cex + 2), 2, 1))
  graphics::plot(q[3L, ], at, xlim = range(q), ylim = c(0.5, n + 0.5),
                 yaxt = "n", pch = 19, cex = if (n > 60) 0.4 else 1, col = colour,
                 xlab = label, ylab = "",
                 main = sprintf("Posterior medians, 50%% and 95%% intervals%s",
                                if (length(labelled) < n) sprintf(" (%d of %d labelled)", length(labelled), n) else ""),
                 ...)
  graphics::abline(v = 0, col = "grey60", lty = 2)
  graphics::segments(q[1L, ], at, q[5L, ], at, lwd = 1, col = colour)
  graphics::segments(q[2L, ], at, q[4L, ], at, lwd = if (n > 60) 2 else 4, col = colour)
  usr <- graphics::par("usr")
  gap <- graphics::strheight("M", cex = cex) * 1.3
  heights <- spread_labels(at[labelled], gap, usr[3:4])
  tick <- graphics::strwidth("m", cex = cex)
  graphics::segments(usr[1L] - 0.8 * tick, heights, usr[1L], at[labelled], col = "grey50",
                     xpd = NA)
  graphics::text(usr[1L] - tick, heights, pars[labelled], adj = c(1, 0.5), cex = cex,
                 xpd = NA)
  invisible(heights)
}

# Spreads label positions y (in user coordinates) so that neighbours are at
# least 'gap' apart, moving each as little as it can, within 'range'.
spread_labels <- function(y, gap, range) {
  o <- order(y)
  v <- y[o]
  for (i in seq_along(v)[-1L]) v[i] <- max(v[i], v[i - 1L] + gap)
  overshoot <- v[length(v)] - range[2L]
  if (overshoot > 0) v <- v - overshoot
  for (i in rev(seq_along(v))[-1L]) v[i] <- min(v[i], v[i + 1L] - gap)
  out <- numeric(length(y))
  out[o] <- v
  out
}

# With many paths, the labels that fit at their paths' own ends: the
# largest ends first, each kept when it is at least 'gap' from every label
# kept before it.
separated_labels <- function(y, gap) {
  kept <- integer(0)
  for (i in order(-abs(y))) {
    if (all(abs(y[i] - y[kept]) >= gap)) kept <- c(kept, i)
  }
  sort(kept)
}

#' @rdname bridge_path
#' @param x a path from \code{bridge_path}.
#' @param label write the predictors' names at the right end of their paths
#'   (up to 10 spread so that they do not overlap; with more, those of the
#'   largest ends that fit beside their own paths).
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
  label <- check_flag(label, "label")
  last <- which.max(log_tau)
  # colours in the order of the paths' ends, so that neighbours differ
  ends <- order(beta[, last])
  colours <- character(nrow(beta))
  colours[ends] <- distinct_colours(nrow(beta))
  ltys <- integer(nrow(beta))
  ltys[ends] <- (seq_len(nrow(beta)) - 1L) %/% 8L %% 3L + 1L
  width <- if (label) max(graphics::strwidth(rownames(beta), "inches", cex = 0.7)) / 0.2 + 1 else 1
  old <- graphics::par(mar = c(4, 4, 3, min(width, 10)))
  on.exit(graphics::par(old))
  graphics::matplot(log_tau, t(beta), type = "l", lty = ltys, col = colours,
                    xlab = expression(log(tau)), ylab = ylab, ...)
  graphics::abline(h = 0, col = "grey60", lty = 2)
  active <- colSums(beta != 0)
  ticks <- pretty(log_tau)
  ticks <- ticks[ticks >= min(log_tau) & ticks <= max(log_tau)]
  nearest <- vapply(ticks, function(t) which.min(abs(log_tau - t)), 1L)
  graphics::axis(3L, at = ticks, labels = active[nearest])
  graphics::mtext("non-zero coefficients", side = 3L, line = 2, cex = 0.8)
  if (label) {
    gap <- graphics::strheight("M", cex = 0.7) * 1.2
    ends <- beta[, last]
    shown <- seq_along(ends)
    at <- if (length(shown) <= 10L) {
      spread_labels(ends, gap, graphics::par("usr")[3:4])
    } else {
      shown <- separated_labels(ends, gap)
      ends[shown]
    }
    graphics::mtext(rownames(beta)[shown], side = 4L, at = at, las = 1,
                    line = 0.3, cex = 0.7, col = colours[shown])
  }
  invisible(x)
}
