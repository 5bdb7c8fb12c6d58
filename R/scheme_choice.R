# The scheme of a linear-model fit whose method the caller left to
# bridge_reg(): with more predictors than the rows the sampler sees (N, one
# fewer with an intercept) and a design not declared orthogonal, the mixture
# of normals, whose improved chain then draws tau and sigma^2 with the
# coefficients integrated out (the collapsed scale step) and moves alpha
# with every coefficient's log-magnitude; otherwise the mixture of
# triangles. bench/wide.R measures the choice: at N = 100, P = 500 the
# collapsed normal chain reached R-hat 1.00 where the improved triangle
# chain was at 1.05, with 5 times the effective draws of alpha and tau per
# iteration and about the same per second.
# Returns the method and the line that print() shows for a default choice
# (NULL when the caller chose).
choose_method <- function(method, chosen, N, P, ortho) {
  if (chosen) return(list(method = check_choice(method, c("triangles", "normals"), "method"),
                          note = NULL))
  if (!ortho && P > N) {
    return(list(method = "normals", note = sprintf(
      "Method chosen for P = %d > N = %d: normals, tau and sigma^2 drawn with the coefficients integrated out (triangles when P <= N)",
      P, N)))
  }
  list(method = "triangles", note = sprintf(
    "Method chosen for P = %d <= N = %d: triangles (normals, with the collapsed scale step, when P > N)",
    P, N))
}

# Whether the improved normal chain of a job takes the collapsed scale
# step: it needs the rows of X and pays when P > N.
collapsed_step <- function(job) {
  identical(job$method, "normals") && identical(job$chain, "improved") && !isTRUE(job$ortho) &&
    job$P > job$N
}
