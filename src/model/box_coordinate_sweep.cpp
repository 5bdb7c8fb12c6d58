#include "model/box_coordinate_sweep.h"

#include <cmath>

#include "linalg/blas_lapack.h"

void box_coordinate_sweep(const BridgeRegression& model, Frame<double> beta,
                          const Frame<double>& bounds, double sig2, RNG& r)
{
    const uint32_t P = model.P;
    dimcheck(beta.size() == P && bounds.size() == P && model.XX.size() == size_t(P) * P);
    double* b = beta.data;
    const int n = static_cast<int>(P);
    for (uint32_t j = 0; j < P; ++j) {
        // Column j of X'X against the current coefficients: P flops per
        // coordinate, P^2 per sweep.
        double* col = model.XX.data + size_t(j) * P;
        const double xjj = col[j];
        const double w = bounds(j);
        if (xjj == 0.0) {
            b[j] = r.flat(-w, w);
        } else {
            const double others = rdot(n, col, 1, b, 1) - xjj * b[j];
            b[j] = r.tnorm(-w, w, (model.Xy(j) - others) / xjj, std::sqrt(sig2 / xjj));
        }
    }
}
