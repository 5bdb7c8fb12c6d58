// The .Call entry of the R layer for the bridge mode path by coordinate
// descent. It reads the host's vectors in place, allocates its results
// before any C++ object exists, and raises errors and resumes the host's
// jumps (interrupts, time limits) only from this frame, after the solver's
// frames have unwound.
#include <Rinternals.h>

#include <cstdint>
#include <cstdio>
#include <exception>

#include "entry/call_entries.h"
#include "host/interrupt.h"
#include "model/coordinate_descent.h"
#include "model/mode_path.h"

namespace {

enum class Outcome { done, failed, interrupted };

struct PathCall {
    const double* X;
    const double* y;
    const double* weights;
    uint32_t N;
    uint32_t P;
    const double* lambda;
    uint32_t L;
    double alpha;
    double tol;
    int max_pass;
};

// Every C++ object of the call lives and dies in here.
Outcome run_path(const PathCall& call, double* beta, double* objective, int* passes,
                 int* converged, char* message, size_t size) noexcept
{
    try {
        CoordinateDescent solver(call.X, call.y, call.N, call.P, call.weights);
        solve_path(solver, call.lambda, call.L, call.alpha, call.tol, call.max_pass, beta,
                   objective, passes, converged);
        return Outcome::done;
    } catch (const HostUnwind&) {
        return Outcome::interrupted;
    } catch (const std::exception& e) {
        std::snprintf(message, size, "%s", e.what());
    } catch (...) {
        std::snprintf(message, size, "unknown exception");
    }
    return Outcome::failed;
}

double real_scalar(SEXP x, const char* name)
{
    if (!Rf_isReal(x) || XLENGTH(x) != 1) Rf_error("'%s' must be a single double", name);
    return REAL(x)[0];
}

}

extern "C" SEXP bridge_cd_path(SEXP X, SEXP y, SEXP lambda, SEXP alpha, SEXP tol,
                               SEXP max_pass, SEXP weights)
{
    if (!Rf_isReal(X) || !Rf_isMatrix(X)) Rf_error("'X' must be a double matrix");
    if (!Rf_isReal(y) || !Rf_isReal(lambda)) Rf_error("'y' and 'lambda' must be double vectors");
    if (!Rf_isInteger(max_pass) || XLENGTH(max_pass) != 1) Rf_error("'max_pass' must be a single integer");
    const R_xlen_t N = Rf_nrows(X);
    const R_xlen_t P = Rf_ncols(X);
    if (XLENGTH(y) != N) Rf_error("'y' must have one value per row of 'X'");
    if (weights != R_NilValue && (!Rf_isReal(weights) || XLENGTH(weights) != N)) {
        Rf_error("'weights' must be NULL or one double per row of 'X'");
    }
    PathCall call{REAL(X), REAL(y), weights == R_NilValue ? nullptr : REAL(weights),
                  static_cast<uint32_t>(N), static_cast<uint32_t>(P), REAL(lambda),
                  static_cast<uint32_t>(XLENGTH(lambda)), real_scalar(alpha, "alpha"),
                  real_scalar(tol, "tol"), INTEGER(max_pass)[0]};
    if (!(call.alpha > 0.0 && call.alpha <= 2.0)) Rf_error("'alpha' must be in (0, 2]");

    SEXP beta = PROTECT(Rf_allocMatrix(REALSXP, static_cast<int>(P), static_cast<int>(call.L)));
    SEXP objective = PROTECT(Rf_allocVector(REALSXP, call.L));
    SEXP passes = PROTECT(Rf_allocVector(INTSXP, call.L));
    SEXP converged = PROTECT(Rf_allocVector(LGLSXP, call.L));
    char message[256] = "";
    const Outcome outcome = run_path(call, REAL(beta), REAL(objective), INTEGER(passes),
                                     LOGICAL(converged), message, sizeof message);
    if (outcome == Outcome::interrupted) {
        UNPROTECT(4);
        resume_host_unwind();
    }
    if (outcome == Outcome::failed) Rf_error("coordinate descent failed: %s", message);

    SEXP result = PROTECT(Rf_allocVector(VECSXP, 4));
    SEXP names = PROTECT(Rf_allocVector(STRSXP, 4));
    const char* labels[] = {"beta", "objective", "passes", "converged"};
    SEXP parts[] = {beta, objective, passes, converged};
    for (int i = 0; i < 4; ++i) {
        SET_VECTOR_ELT(result, i, parts[i]);
        SET_STRING_ELT(names, i, Rf_mkChar(labels[i]));
    }
    Rf_setAttrib(result, R_NamesSymbol, names);
    UNPROTECT(6);
    return result;
}
