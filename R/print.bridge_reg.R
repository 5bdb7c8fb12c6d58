# Printing a fit: what it is, its prior, and its posterior means and intervals.

# What print() and summary() say about a fit above their tables.
fit_description <- function(object) {
  list(method = object$method, family = object$family, family_object = object$family_object,
       chains = object$chains,
       nsamp = object$nsamp,
       burn = object$burn, thin = object$thin, fixed = object$fixed, prior = object$prior,
       fast_draw = object$fast_draw, method_note = object$method_note, nobs = object$nobs,
       P = length(object$coef_names), intercept = object$intercept,
       dropped = length(object$na.action), auto = object$auto)
}

# A table for printing: every value rounded to its own significant digits,
# in fixed notation unless that is much wider (1.67e-06, not 0.00000167);
# effective sample sizes as whole numbers and R-hat with three decimals, so
# that 1.02 never prints as 1.
signif_table <- function(table, digits) {
  table <- as.data.frame(table, check.names = FALSE)
  for (name in names(table)) {
    column <- table[[name]]
    table[[name]] <- if (name %in% c("ess_bulk", "ess_tail")) {
      ifelse(is.na(column), "NA", sprintf("%.0f", column))
    } else if (name == "Rhat") {
      ifelse(is.na(column), "NA", sprintf("%.3f", column))
    } else {
      vapply(column, function(v) format(signif(v, digits), digits = digits), "")
    }
  }
  table
}

method_label <- function(method) {
  switch(method, triangles = "mixture of triangles", normals = "mixture of normals")
}

fixed_label <- function(fixed) {
  held <- fixed[!vapply(fixed, is.null, TRUE)]
  if (length(held) == 0L) return(NULL)
  paste0("Held fixed: ", paste(names(held), unlist(held), sep = " = ", collapse = ", "), "\n")
}

ordinal <- function(k) {
  suffix <- if (k %% 100L %in% 11:13) "th" else switch(as.character(k %% 10L), "1" = "st",
                                                       "2" = "nd", "3" = "rd", "th")
  paste0(k, suffix)
}

prior_label <- function(prior, fixed) {
  parts <- c(
    # A family without sigma^2 (the binomial) holds no entry for it.
    if ("sig2" %in% names(fixed) && is.null(fixed$sig2)) {
      if (prior$sig2_shape == 0 && prior$sig2_scale == 0) "sigma^2 ~ 1/sigma^2"
      else sprintf("sigma^2 ~ inverse gamma(%g, %g)", prior$sig2_shape, prior$sig2_scale)
    },
    if (is.null(fixed$tau)) sprintf("tau^(-alpha) ~ gamma(%g, %g)", prior$nu_shape, prior$nu_rate),
    if (is.null(fixed$alpha)) sprintf("alpha ~ beta(%g, %g)", prior$alpha_a, prior$alpha_b))
  if (length(parts)) paste0("Prior: ", paste(parts, collapse = ", "), "\n")
}

header <- function(x) {
  if (identical(x$family, "binomial")) {
    cat(sprintf("Bayesian bridge logistic regression (Polya-Gamma, %s)\n", method_label(x$method)))
  } else if (!is.null(x$family_object)) {
    cat(sprintf("Bayesian bridge regression, %s (%s)\n", family_label(x$family_object),
                method_label(x$method)))
  } else {
    cat(sprintf("Bayesian bridge regression (%s%s)\n", method_label(x$method),
                if (identical(x$chain, "original")) ", original chain" else ""))
  }
  cat(sprintf("N = %d observations%s, P = %d predictor%s%s\n", x$nobs,
              if (x$dropped) sprintf(" (%d dropped for missing values)", x$dropped) else "",
              x$P, if (x$P == 1L) "" else "s",
              if (isTRUE(x$intercept)) " and an intercept" else ", no intercept"))
  thin <- if (!is.null(x$thin) && x$thin > 1L) {
    sprintf(", every %s iteration,", ordinal(x$thin))
  } else ""
  cat(sprintf("%d chain%s of %d draws%s after %d burn-in iterations\n",
              x$chains, if (x$chains > 1L) "s" else "", x$nsamp, thin, x$burn))
  if (!is.null(x$auto)) cat(auto_length_line(x$auto))
  cat(prior_label(x$prior, x$fixed))
  cat(fixed_label(x$fixed))
  if (isTRUE(x$fast_draw)) cat("Coefficients by the fast Gaussian draw for P > N\n")
  if (!is.null(x$method_note)) cat(x$method_note, "\n", sep = "")
}

#' @export
print.bridge_reg <- function(x, digits = 3, ...) {
  header(fit_description(x))
  pooled <- as.matrix(x)
  table <- cbind(mean = colMeans(pooled),
                 t(apply(pooled, 2L, stats::quantile, probs = c(0.5, 0.025, 0.975))))
  colnames(table)[2L] <- "median"
  cat("\nPosterior means, medians and 95% intervals\n(coef() gives the means; coef(fit, stat = \"median\") the medians):\n")
  print(signif_table(table, digits))
  invisible(x)
}

