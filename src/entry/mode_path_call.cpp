// The .Call entry of the R layer for the bridge mode path by coordinate
// descent, on the frame of entry/call_frame.h: the host's vectors read in
// place, the results allocated once, errors raised (class
// tarnwick_entry_error) and the host's jumps (interrupts, time limits)
// resumed only after the solver's frames have unwound.
#include <cstdint>
#include <stdexcept>

#include "entry/call_entries.h"
#include "entry/call_frame.h"
#include "model/coordinate_descent.h"
#include "model/mode_path.h"
#include "model/mode_path_logistic.h"

extern "C" SEXP bridge_path_call(SEXP X_, SEXP y_, SEXP lambda_, SEXP alpha_, SEXP tol_,
                                 SEXP max_pass_, SEXP weights_, SEXP start_)
{
    return call_entry([&](CallOutputs& out) {
        const Frame<double> X = real_matrix(X_, "X");
        const Frame<double> y = real_vector(y_, "y", X.rows);
        const Frame<double> lambda = real_any(lambda_, "lambda");
        const double alpha = real_scalar(alpha_, "alpha");
        const double tol = real_scalar(tol_, "tol");
        const int max_pass = int_scalar(max_pass_, "max_pass");
        const double* weights =
            weights_ == R_NilValue ? nullptr : real_vector(weights_, "weights", X.rows).data;
        const double* start =
            start_ == R_NilValue ? nullptr : real_vector(start_, "start", X.cols).data;
        if (!(alpha > 0.0 && alpha <= 2.0))
            throw std::invalid_argument("'alpha' must be in (0, 2]");
        const uint32_t L = lambda.rows;
        Frame<double> beta = out.chain("beta", X.cols, L, 0.0);
        Frame<double> objective = out.vector("objective", L, 0.0);
        int* passes = out.integers("passes", L);
        int* converged = out.logicals("converged", L);
        CoordinateDescent solver(X.data, y.data, X.rows, X.cols, weights);
        if (start) solver.set_beta(start);
        solve_path(solver, lambda.data, L, alpha, tol, max_pass, beta.data, objective.data,
                   passes, converged);
    });
}

// The logistic mode path: y the proportions of successes in trials (both
// of length N), an intercept always, start NULL or P + 1 values (intercept
// first). Returns list(beta = P x L, intercept, objective, passes,
// converged).
extern "C" SEXP bridge_logistic_path_call(SEXP X_, SEXP y_, SEXP trials_, SEXP lambda_,
                                          SEXP alpha_, SEXP tol_, SEXP max_pass_,
                                          SEXP max_newton_, SEXP start_)
{
    return call_entry([&](CallOutputs& out) {
        const Frame<double> X = real_matrix(X_, "X");
        const Frame<double> y = real_vector(y_, "y", X.rows);
        const Frame<double> trials = real_vector(trials_, "trials", X.rows);
        const Frame<double> lambda = real_any(lambda_, "lambda");
        const double alpha = real_scalar(alpha_, "alpha");
        const double tol = real_scalar(tol_, "tol");
        const int max_pass = int_scalar(max_pass_, "max_pass");
        const int max_newton = int_scalar(max_newton_, "max_newton");
        const double* start =
            start_ == R_NilValue ? nullptr : real_vector(start_, "start", X.cols + 1).data;
        if (!(alpha > 0.0 && alpha <= 2.0))
            throw std::invalid_argument("'alpha' must be in (0, 2]");
        const uint32_t L = lambda.rows;
        Frame<double> beta = out.chain("beta", X.cols, L, 0.0);
        Frame<double> intercept = out.vector("intercept", L, 0.0);
        Frame<double> objective = out.vector("objective", L, 0.0);
        int* passes = out.integers("passes", L);
        int* converged = out.logicals("converged", L);
        const LogisticData data{X.data, y.data, trials.data, X.rows, X.cols};
        solve_logistic_path(data, lambda.data, L, alpha, tol, max_pass, max_newton, start,
                            beta.data, intercept.data, objective.data, passes, converged);
    });
}
