# The family objects of the robust and count families of bridge_reg(): how
# they are built, printed and described.

# A gamma prior given as c(shape, rate), both positive.
check_gamma_prior <- function(x, name) {
  if (!is.numeric(x) || length(x) != 2L || any(!is.finite(x)) || any(x <= 0)) {
    fail("'%s' must be c(shape, rate), two positive numbers", name)
  }
  c(shape = as.double(x[[1L]]), rate = as.double(x[[2L]]))
}

# A family object as glm() knows them, with the link of the linear
# predictor and the family's own parameters.
bridge_family <- function(name, ..., link = if (name %in% robust_families) "identity" else "log") {
  links <- stats::make.link(link)
  structure(c(list(family = name, link = link, linkfun = links$linkfun,
                   linkinv = links$linkinv), list(...)),
            class = c("bridge_family", "family"))
}

#' @export
print.bridge_family <- function(x, ...) {
  cat(sprintf("Family: %s (link = \"%s\"): %s\n", x$family, x$link, family_label(x)))
  invisible(x)
}

# What a family object models, in words, with its parameter held or its
# prior.
family_label <- function(family) {
  held <- function(value, prior, name) {
    if (!is.null(value)) sprintf("%s = %g", name, value)
    else sprintf("%s ~ gamma(%g, %g)", name, prior[["shape"]], prior[["rate"]])
  }
  switch(family$family,
         student_t = paste0("Student-t errors, ", held(family$df, family$df_prior, "df")),
         laplace = "Laplace errors",
         negative_binomial = paste0("negative binomial counts, ",
                                    held(family$size, family$size_prior, "size")),
         poisson = "Poisson counts")
}
