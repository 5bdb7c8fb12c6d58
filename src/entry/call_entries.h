#ifndef TARNWICK_ENTRY_CALL_ENTRIES_H
#define TARNWICK_ENTRY_CALL_ENTRIES_H

// The .Call entries of the R layer (see entry/call_frame.h for their
// frame). Each takes and returns R values; the comment at the top of each
// defining file gives the arguments.
#include <Rinternals.h>

extern "C" {

// chain_call.cpp: every Gibbs chain of the R layer.
SEXP bridge_chain_call(SEXP data, SEXP settings);
// place_draws_call.cpp: a chain's draws from another process put in the
// fit's arrays.
SEXP place_draws_call(SEXP target, SEXP source, SEXP row, SEXP chain);

// setup_call.cpp: the set-up that the chains of a fit share.
SEXP bridge_setup_call(SEXP data, SEXP build);
SEXP bridge_setup_parts_call(SEXP setup);
SEXP bridge_setup_free_call(SEXP setup);

// em_call.cpp
SEXP bridge_em_call(SEXP y, SEXP X, SEXP tau, SEXP alpha, SEXP lambda_max, SEXP tol,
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
SEXP ridge_spectrum_call(SEXP X, SEXP y);
SEXP scale_columns_call(SEXP x, SEXP center, SEXP scale, SEXP shift);
SEXP residual_check_call(SEXP y, SEXP X, SEXP setup);

// convergence_call.cpp
SEXP convergence_call(SEXP draws, SEXP n, SEXP chains, SEXP threads);

// blas_threads_call.cpp
SEXP blas_threads_call(SEXP n);

// mode_path_call.cpp
// The bridge mode path by coordinate descent on X (N x P double matrix) and
// y, at the penalty weights lambda (decreasing, lambda = tau^(-alpha)), for
// the exponent alpha, tolerance tol (model/coordinate_descent.h), at most
// max_pass sweeps per point (integer), observation weights (NULL for none)
// and starting coefficients (NULL for zeros).
// Returns list(beta = P x L, objective, passes, converged).
SEXP bridge_path_call(SEXP X, SEXP y, SEXP lambda, SEXP alpha, SEXP tol, SEXP max_pass,
                      SEXP weights, SEXP start);
// The same for a logistic regression (model/mode_path_logistic.h): y the
// proportions of successes in trials, at most max_newton Newton steps per
// point, start NULL or the intercept and P coefficients.
// Returns list(beta = P x L, intercept, objective, passes, converged).
SEXP bridge_logistic_path_call(SEXP X, SEXP y, SEXP trials, SEXP lambda, SEXP alpha, SEXP tol,
                               SEXP max_pass, SEXP max_newton, SEXP start);

}

#endif
