/*
 * Converts a sampler chain's state to a named R list and back. Two name tables and two accessors,
 * paired by index, drive both directions, so writer and reader use the same names. The writer puts
 * vectors at positions 0 to 4 and scalars at 5 to 9, while the reader asks for each element by
 * name.
 */
#include "entry/chain_state_value.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "entry/call_frame.h"

namespace {

// The order must match the pointers in vector_of(), as kScalars must match scalar_of(); otherwise
// values go out under the wrong names.
const char* const kVectors[] = {"beta", "u", "omega", "shape", "lambda"};
const char* const kScalars[] = {"intercept", "sig2", "tau", "alpha", "likelihood_parameter"};

Block<double>* vector_of(ChainState& s, int k)
{
    Block<double>* v[] = {&s.beta, &s.u, &s.omega, &s.shape, &s.lambda};
    return v[k];
}

double* scalar_of(ChainState& s, int k)
{
    double* v[] = {&s.intercept, &s.sig2, &s.tau, &s.alpha, &s.likelihood_parameter};
    return v[k];
}

}

SEXP chain_state_value(const ChainState& state)
{
    // The accessors need a mutable state because the reader assigns through them; here s is only
    // read.
    ChainState& s = const_cast<ChainState&>(state);
    SEXP out = r_call([] { return Rf_allocVector(VECSXP, 10); });
    PROTECT(out);
    SEXP names = r_call([] { return Rf_allocVector(STRSXP, 10); });
    Rf_setAttrib(out, R_NamesSymbol, names);
    for (int k = 0; k < 5; ++k) {
        const Block<double>& b = *vector_of(s, k);
        SEXP x = r_call([&b] { return Rf_allocVector(REALSXP, R_xlen_t(b.size())); });
        SET_VECTOR_ELT(out, k, x);
        // An empty block may have no data pointer, which memcpy must not be given even for zero
        // bytes.
        if (b.size() != 0) std::memcpy(REAL(x), b.data, sizeof(double) * b.size());
        SET_STRING_ELT(names, k, r_call([k] { return Rf_mkChar(kVectors[k]); }));
    }
    for (int k = 0; k < 5; ++k) {
        const double v = *scalar_of(s, k);
        SET_VECTOR_ELT(out, 5 + k, r_call([v] { return Rf_ScalarReal(v); }));
        SET_STRING_ELT(names, 5 + k, r_call([k] { return Rf_mkChar(kScalars[k]); }));
    }
    UNPROTECT(1);
    return out;
}

ChainState chain_state_arg(SEXP list, uint32_t P)
{
    ChainState s;
    for (int k = 0; k < 5; ++k) {
        const std::string name = std::string("resume$") + kVectors[k];
        const Frame<double> v = real_any(list_element(list, "resume", kVectors[k]), name.c_str());
        // Index 0 is beta, which cannot be left empty: with P = 3 a beta of no elements stops
        // here, while an empty u passes the next test.
        if (k == 0 && v.size() != P)
            throw std::invalid_argument("'resume$beta' must have " + std::to_string(P) +
                                        " elements");
        if (v.size() != 0 && v.size() != P)
            throw std::invalid_argument("'" + name + "' must have " + std::to_string(P) +
                                        " elements or none");
        if (v.size() != 0)
            vector_of(s, k)->clone(v);
        else
            vector_of(s, k)->resize(0, 1, 1);
    }
    for (int k = 0; k < 5; ++k) {
        const std::string name = std::string("resume$") + kScalars[k];
        *scalar_of(s, k) = real_scalar(list_element(list, "resume", kScalars[k]), name.c_str());
    }
    return s;
}
