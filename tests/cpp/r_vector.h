#ifndef TARNWICK_TESTS_R_VECTOR_H
#define TARNWICK_TESTS_R_VECTOR_H

// Hands C++ values to the embedded R session, so that tests can check
// them with R's own tools (integrate, ks.test, coda::effectiveSize).
#include <Rinternals.h>

#include <string>
#include <vector>

// Defines the numeric vector `name` in R's global environment.
inline void r_assign(const std::string& name, const std::vector<double>& values)
{
    SEXP v = PROTECT(Rf_allocVector(REALSXP, static_cast<R_xlen_t>(values.size())));
    for (size_t i = 0; i < values.size(); ++i) REAL(v)[i] = values[i];
    Rf_defineVar(Rf_install(name.c_str()), v, R_GlobalEnv);
    UNPROTECT(1);
}

#endif
