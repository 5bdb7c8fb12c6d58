# The chain entry, bridge_chain_call, called with the arguments of one
# chain in order, as the tests list them: for "triangles",
# "triangles_improved" and "normals" y, X, prior, known, nsamp, burn,
# ortho, the chain's own argument (niter, or fast for "normals"), thin,
# keep_latent and build; "normals_improved", "normals_collapsed" and
# "normals_transport" the
# same without the chain's own argument; "logistic" y, n, X, prior, known, nsamp, burn, intercept,
# fast, thin, keep_latent and build. A PACKAGE argument is ignored.
# Returns the entry's list, with its attributes (out_of_bounds, error).
chain_entry <- function(chain, ...) {
  a <- list(...)
  a$PACKAGE <- NULL
  if (chain == "logistic") {
    names(a) <- c("y", "n", "X", "prior", "known", "nsamp", "burn", "intercept", "fast",
                  "thin", "keep_latent", "build")
    settings <- c(list(family = "binomial", mixture = "normals"), a[-(1:3)])
    return(.Call("bridge_chain_call", a[c("y", "X", "n")], settings, PACKAGE = "Tarnwick"))
  }
  own <- switch(chain, triangles = , triangles_improved = "niter", normals = "fast",
                normals_improved = , normals_collapsed = , normals_transport = NULL)
  names(a) <- c("y", "X", "prior", "known", "nsamp", "burn", "ortho", own, "thin",
                "keep_latent", "build")
  settings <- c(list(family = "gaussian",
                     mixture = if (startsWith(chain, "triangles")) "triangles" else "normals",
                     chain = sub("^(triangles|normals)_?", "", chain),
                     niter = 0L, fast = FALSE),
                a[-(1:2)])
  if (settings$chain == "") settings$chain <- "original"
  settings <- settings[!duplicated(names(settings), fromLast = TRUE)]
  .Call("bridge_chain_call", a[c("y", "X")], settings, PACKAGE = "Tarnwick")
}
