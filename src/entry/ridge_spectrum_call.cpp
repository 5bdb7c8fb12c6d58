// ridge_spectrum_call: what the R layer's ridge estimate of sigma^2 needs of
// a design at every penalty (linalg/spectral_projection.h).
#include <string>
#include <stdexcept>
#include <vector>

#include "entry/call_entries.h"
#include "entry/call_frame.h"
#include "linalg/spectral_projection.h"

// list(values, coords) of design_spectrum(X, y).
extern "C" SEXP ridge_spectrum_call(SEXP X_, SEXP y_)
{
    return call_entry([&](CallOutputs& out) {
        const Frame<double> X = real_matrix(X_, "X");
        const Frame<double> y = real_vector(y_, "y", X.rows);
        std::vector<double> values, coords;
        const int32_t info = design_spectrum(X, y, values, coords);
        if (info != 0) {
            throw std::runtime_error("the eigenvalues of the Gram matrix failed (LAPACK info " +
                                     std::to_string(info) + ")");
        }
        Frame<double> v = out.vector_uninitialised("values", uint32_t(values.size()));
        Frame<double> z = out.vector_uninitialised("coords", uint32_t(coords.size()));
        for (uint32_t i = 0; i < values.size(); ++i) {
            v(i) = values[i];
            z(i) = coords[i];
        }
    });
}
