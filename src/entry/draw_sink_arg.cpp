// The arrays of a chain's stored draws, read from the chain entry's settings.
#include "entry/draw_sink_arg.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "entry/call_frame.h"

namespace {

// A name's position here is the index into target() and slots_, so the order must match the array
// in target().
const char* const kNames[5] = {"beta", "u", "omega", "shape", "lambda"};

[[noreturn]] void refuse(const std::string& what)
{
    throw std::invalid_argument("'draws': " + what);
}

}

int DrawSinkArg::index(const char* name)
{
    for (int i = 0; i < 5; ++i)
        if (std::strcmp(name, kNames[i]) == 0) return i;
    return -1;
}

DrawTarget& DrawSinkArg::target(int i)
{
    DrawTarget* targets[5] = {&sink.beta, &sink.u, &sink.omega, &sink.shape, &sink.lambda};
    return *targets[i];
}

bool DrawSinkArg::read(SEXP settings, uint32_t nsamp, uint32_t P)
{
    const SEXP draws = list_element(settings, "settings", "draws", false);
    if (draws == R_NilValue) return false;
    if (nsamp == 0) refuse("a chain without draws has none to write");
    const Frame<double> at = real_vector(list_element(settings, "settings", "draws_at"),
                                         "draws_at", 2);
    sink.scale = real_vector(list_element(settings, "settings", "draw_scale"), "draw_scale", P);
    sink.samples = nsamp;
    if (TYPEOF(draws) != VECSXP) refuse("must be a list of arrays");
    const SEXP names = Rf_getAttrib(draws, R_NamesSymbol);
    for (R_xlen_t i = 0; i < XLENGTH(draws); ++i) {
        const char* name = names == R_NilValue ? "" : CHAR(STRING_ELT(names, i));
        const int k = index(name);
        if (k < 0) refuse(std::string("has no quantity '") + name + "'");
        // A name that occurs twice ends up with the later array, as its target is overwritten.
        DrawTarget* t = &target(k);
        const SEXP a = VECTOR_ELT(draws, i);
        const SEXP dim = Rf_getAttrib(a, R_DimSymbol);
        // The tests run left to right, so the third dimension is read only once dim is known to
        // hold three integers.
        if (TYPEOF(a) != REALSXP || TYPEOF(dim) != INTSXP || XLENGTH(dim) != 3 ||
            uint32_t(INTEGER(dim)[2]) != P)
            refuse(std::string("'") + name + "' must be a double array [draw, chain, " +
                   std::to_string(P) + "]");
        // In doubles row - 1 + nsamp cannot wrap, and the negated test also refuses NaN. The casts
        // that check for whole numbers run only after the range has passed.
        const double rows = INTEGER(dim)[0], chains = INTEGER(dim)[1];
        const double row = at(0), chain = at(1);
        if (!(row >= 1 && row - 1 + nsamp <= rows && chain >= 1 && chain <= chains) ||
            row != double(uint64_t(row)) || chain != double(uint64_t(chain)))
            refuse(std::string("'") + name + "' has no room for the draws at 'draws_at'");
        // The step from one coefficient to the next in R's column-major layout. For 1000 draws by
        // 4 chains and draws_at c(201, 2), stride is 4000 and data starts at offset 200 + 1000 =
        // 1200.
        t->stride = size_t(rows) * size_t(chains);
        t->data = REAL(a) + (size_t(row) - 1) + (size_t(chain) - 1) * size_t(rows);
    }
    return true;
}

// Call after read(), which sets the data pointer tested here. Another call for the same name
// reuses its block in slots_ and fills it again.
Frame<double> DrawSinkArg::working(const char* name, uint32_t P, double fill)
{
    const int k = index(name);
    if (k < 0 || !target(k).data) return Frame<double>();
    Block<double>& b = slots_[k];
    b.resize(P, 1, 2);
    b.fill(fill);
    return b;
}

SEXP DrawSinkArg::nonfinite() const
{
    if (!sink.nonfinite) return R_NilValue;
    const DrawSink& s = sink;
    return r_call([&s] {
        SEXP out = Rf_allocVector(REALSXP, 3);
        // The sink counts from 0 and R from 1, so draw 0 of coefficient 4 is reported as 1 and 5.
        REAL(out)[0] = double(s.nonfinite_draw) + 1.0;
        REAL(out)[1] = double(s.nonfinite_coefficient) + 1.0;
        REAL(out)[2] = s.nonfinite_value;
        return out;
    });
}
