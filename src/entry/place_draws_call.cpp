// place_draws_call(target, source, row, chain): the draws of one chain that
// ran in another process, a double array [draw, 1, coefficient], copied
// into the fit's array [draw, chain, coefficient] (a double array of as
// many coefficients) from `row` at `chain`, both counted from 1, in place. The chain's
// draws come back serialised from there, so this one copy is the least
// they take; chains of the session write into the fit's arrays themselves
// (entry/draw_sink_arg.h). Returns NULL.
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
