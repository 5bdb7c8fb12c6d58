#include "model/box_coordinate_sweep.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "linalg/blas_lapack.h"

namespace {

// The truncated normal (or flat, for a zero column) draw of beta_j given
// the others: xjj = |x_j|^2, fit = x_j'y - sum_{k != j} x_j'x_k beta_k.
inline double box_draw(double xjj, double fit, double w, double sig2, RNG& r)
{
    if (xjj == 0.0) return r.flat(-w, w);
    return r.tnorm(-w, w, fit / xjj, std::sqrt(sig2 / xjj));
}

// The sweep from X'X and X'y: P flops per coordinate.
void gram_sweep(const BridgeRegression& model, double* b, const Frame<double>& bounds,
                double sig2, RNG& r)
{
    const uint32_t P = model.P;
    const int n = static_cast<int>(P);
    for (uint32_t j = 0; j < P; ++j) {
        // Column j of X'X against the current coefficients.
        double* col = model.XX.data + size_t(j) * P;
        const double xjj = col[j];
        const double others = xjj == 0.0 ? 0.0 : rdot(n, col, 1, b, 1) - xjj * b[j];
        b[j] = box_draw(xjj, model.Xy(j) - others, bounds(j), sig2, r);
    }
}

// The sweep from the rows, for a model without X'X: with the residual
// e = y - X beta, x_j'y - sum_{k != j} x_j'x_k beta_k = x_j'e + |x_j|^2 beta_j,
// and e follows each draw by one axpy: 2 N flops per coordinate, after the
// N P of e itself.
void residual_sweep(const BridgeRegression& model, double* b, const Frame<double>& bounds,
                    double sig2, RNG& r)
{
    const uint32_t P = model.P;
    const int n = static_cast<int>(model.X.rows);
    std::vector<double> e(model.y.data, model.y.data + model.X.rows);
    if (P > 0 && n > 0)
        rgemm('N', 'N', n, 1, static_cast<int>(P), -1.0, model.X.data, n, b, static_cast<int>(P),
              1.0, e.data(), n);
    for (uint32_t j = 0; j < P; ++j) {
        double* col = model.X.data + size_t(j) * model.X.rows;
        const double xjj = model.col_ss(j);
        const double old = b[j];
        const double fit = xjj == 0.0 ? 0.0 : rdot(n, col, 1, e.data(), 1) + xjj * old;
        b[j] = box_draw(xjj, fit, bounds(j), sig2, r);
        if (b[j] != old && xjj != 0.0) raxpy(n, old - b[j], col, 1, e.data(), 1);
    }
}

}

void box_coordinate_sweep(const BridgeRegression& model, Frame<double> beta,
                          const Frame<double>& bounds, double sig2, RNG& r)
{
    const uint32_t P = model.P;
    dimcheck(beta.size() == P && bounds.size() == P);
    if (model.XX.size() == size_t(P) * P) {
        gram_sweep(model, beta.data, bounds, sig2, r);
    } else {
        dimcheck(model.has_rows() && model.col_ss.size() == P);
        residual_sweep(model, beta.data, bounds, sig2, r);
    }
}
