// The .Call entries that work on a fit's arrays of draws [draw, chain,
// coefficient] in place of R code that would make a temporary per
// coefficient.
//
// place_draws_call(target, source, row, chain): the draws of one chain that
// ran in another process, a double array [draw, 1, coefficient], copied
// into the fit's array [draw, chain, coefficient] (a double array of as
// many coefficients) from `row` at `chain`, both counted from 1, in place. The chain's
// draws come back serialised from there, so this one copy is the least
// they take; chains of the session write into the fit's arrays themselves
// (entry/draw_sink_arg.h). Returns NULL.
//
// intercept_centres_call(beta, row, chain, n, y_center, x_center): for the
// n draws of `chain` from `row` (counted from 1), y_center minus
// beta[draw, chain, j] * x_center[j], subtracted one coefficient at a time
// in order, so that each draw's centre is the same whatever the number of
// draws. Returns the n centres.
#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "entry/call_entries.h"
#include "entry/call_frame.h"

namespace {

// The dimensions of a double array of three, else an error.
const int* array_dims(SEXP x, const char* name)
{
    const SEXP dim = Rf_getAttrib(x, R_DimSymbol);
    if (TYPEOF(x) != REALSXP || TYPEOF(dim) != INTSXP || XLENGTH(dim) != 3)
        throw std::invalid_argument(std::string("'") + name + "' must be a double array of three dimensions");
    return INTEGER(dim);
}

}

extern "C" SEXP place_draws_call(SEXP target, SEXP source, SEXP row_, SEXP chain_)
{
    return call_entry([&](CallOutputs& out) {
        const int* to = array_dims(target, "target");
        const int* from = array_dims(source, "source");
        const int row = int_scalar(row_, "row", 1);
        const int chain = int_scalar(chain_, "chain", 1);
        if (from[1] != 1 || from[2] != to[2] || chain > to[1] ||
            int64_t(row) - 1 + from[0] > to[0])
            throw std::invalid_argument("'source' must be one chain of the draws of 'target'");
        const size_t n = size_t(from[0]), stride = size_t(to[0]) * size_t(to[1]);
        const double* s = REAL_RO(source);
        double* t = REAL(target) + size_t(row - 1) + size_t(chain - 1) * size_t(to[0]);
        for (int j = 0; j < to[2]; ++j, s += n, t += stride) std::copy(s, s + n, t);
        out.value("placed", R_NilValue);
    });
}

extern "C" SEXP intercept_centres_call(SEXP beta, SEXP row_, SEXP chain_, SEXP n_, SEXP y_center,
                                       SEXP x_center)
{
    return call_entry([&](CallOutputs& out) {
        const int* dims = array_dims(beta, "beta");
        const int row = int_scalar(row_, "row", 1);
        const int chain = int_scalar(chain_, "chain", 1);
        const uint32_t n = count_arg(n_, "n");
        const double yc = real_scalar(y_center, "y_center");
        const Frame<double> xc = real_vector(x_center, "x_center", uint32_t(dims[2]));
        if (chain > dims[1] || int64_t(row) - 1 + n > dims[0])
            throw std::invalid_argument("'beta' has no such draws");
        Frame<double> centre = out.result_vector(n);
        for (uint32_t i = 0; i < n; ++i) centre(i) = yc;
        const size_t stride = size_t(dims[0]) * size_t(dims[1]);
        const double* b = REAL_RO(beta) + size_t(row - 1) + size_t(chain - 1) * size_t(dims[0]);
        for (int j = 0; j < dims[2]; ++j, b += stride) {
            const double c = xc(uint32_t(j));
            for (uint32_t i = 0; i < n; ++i) {
                const double product = b[i] * c;
                centre(i) = centre(i) - product;
            }
        }
    });
}
