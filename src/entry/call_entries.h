#ifndef TARNWICK_ENTRY_CALL_ENTRIES_H
#define TARNWICK_ENTRY_CALL_ENTRIES_H

#include <Rinternals.h>

// The .Call entries of the R layer: host vectors in, a new host object out.
// They check their arguments' types themselves and raise host errors.
extern "C" {

// The bridge mode path by coordinate descent on X (N x P double matrix) and
// y, at the penalty weights lambda (decreasing, lambda = tau^(-alpha)), for
// the exponent alpha, relative objective tolerance tol, at most max_pass
// sweeps per point (integer), and observation weights (NULL for none).
// Returns list(beta = P x L, objective, passes, converged).
SEXP bridge_cd_path(SEXP X, SEXP y, SEXP lambda, SEXP alpha, SEXP tol, SEXP max_pass,
                    SEXP weights);

}

#endif
