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

// variate_calls.cpp
SEXP rtnorm_call(SEXP n, SEXP mean, SEXP sd, SEXP left, SEXP right);
SEXP rtexp_call(SEXP n, SEXP rate, SEXP left, SEXP right);
SEXP rrtgamma_call(SEXP n, SEXP shape, SEXP rate, SEXP right);
SEXP retstable_call(SEXP n, SEXP alpha, SEXP V0, SEXP h);
SEXP rpg_call(SEXP n, SEXP b, SEXP z);

// design_calls.cpp
SEXP design_scan_call(SEXP x);
SEXP column_moments_call(SEXP x, SEXP center);
SEXP scale_columns_call(SEXP x, SEXP center, SEXP scale);
SEXP residual_check_call(SEXP y, SEXP X);
SEXP drop_first_row_call(SEXP x, SEXP shift);
}

#endif
