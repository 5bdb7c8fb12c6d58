# Laplace errors for bridge_reg(): the family (documented with student_t()).

#' @rdname student_t
#' @export
laplace <- function() bridge_family("laplace")

# The fit pipeline's family object (family.R).
bridge_family_laplace <- function() robust_count_family(laplace())
