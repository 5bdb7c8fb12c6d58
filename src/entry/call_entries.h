#ifndef TARNWICK_ENTRY_CALL_ENTRIES_H
#define TARNWICK_ENTRY_CALL_ENTRIES_H

// The .Call entries of the R layer (see entry/call_frame.h for their
// frame). Each takes and returns R values; the comment at the top of each
// defining file gives the arguments.
#include <Rinternals.h>

extern "C" {

// regression_calls.cpp
SEXP bridge_regression_call(SEXP y, SEXP X, SEXP prior, SEXP known, SEXP nsamp, SEXP burn,
                            SEXP ortho, SEXP niter, SEXP thin, SEXP keep_latent, SEXP build);
SEXP bridge_reg_stable_call(SEXP y, SEXP X, SEXP prior, SEXP known, SEXP nsamp, SEXP burn,
                            SEXP ortho, SEXP fast, SEXP thin, SEXP keep_latent, SEXP build);
SEXP bridge_EM_call(SEXP y, SEXP X, SEXP tau, SEXP alpha, SEXP lambda_max, SEXP tol,
                    SEXP max_iter, SEXP use_cg, SEXP build);
}

#endif
