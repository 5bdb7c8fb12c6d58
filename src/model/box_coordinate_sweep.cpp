#include "model/box_coordinate_sweep.h"

#include <cmath>
#include <vector>

void box_coordinate_sweep(const BridgeRegression& model, Frame<double> beta,
                          const Frame<double>& bounds, double sig2, RNG& r)
{
    const uint32_t P = model.P;
    dimcheck(beta.size() == P && bounds.size() == P && model.XX.size() == size_t(P) * P);
    const double* XX = model.XX.data;
    double* b = beta.data;
    // g = X'X beta, column by column.
    std::vector<double> g(P, 0.0);
    for (uint32_t k = 0; k < P; ++k) {
        const double* col = XX + size_t(k) * P;
        const double bk = b[k];
        for (uint32_t j = 0; j < P; ++j) g[j] += col[j] * bk;
    }
    for (uint32_t j = 0; j < P; ++j) {
        const double* col = XX + size_t(j) * P;
        const double xjj = col[j];
        const double w = bounds(j);
        const double old = b[j];
        double next;
        if (xjj == 0.0) {
            next = r.flat(-w, w);
        } else {
            const double mean = (model.Xy(j) - (g[j] - xjj * old)) / xjj;
            next = r.tnorm(-w, w, mean, std::sqrt(sig2 / xjj));
        }
        b[j] = next;
        const double step = next - old;
        if (step != 0.0)
            for (uint32_t k = 0; k < P; ++k) g[k] += col[k] * step;
    }
}
