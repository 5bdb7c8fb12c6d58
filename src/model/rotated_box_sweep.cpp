#include "model/rotated_box_sweep.h"

#include <cmath>
#include <cstddef>

#include "linalg/blas_lapack.h"

namespace {
const double kLargest = 1.7976931348623157e308;
}

RotatedBoxSweep::RotatedBoxSweep(const BridgeRegression& model)
    : model_(model), V_(model.P, model.P, 1), z_(model.P, 1, 1), w_(model.P, 1, 1)
{
    const uint32_t n = model.P;
    dimcheck(model.tV.rows == n && model.tV.cols == n);
    for (uint32_t j = 0; j < n; ++j)
        for (uint32_t i = 0; i < n; ++i) V_.data[size_t(i) * n + j] = model.tV.data[size_t(j) * n + i];
}

void RotatedBoxSweep::run(Frame<double> beta, const Frame<double>& bounds, double sig2, RNG& r)
{
    const uint32_t n = model_.P;
    dimcheck(beta.size() == n && bounds.size() == n);
    if (n == 0) return;
    const int in = static_cast<int>(n);
    double* z = z_.data;
    // beta keeps its values until the sweep is done.
    double* w = w_.data;
    for (uint32_t j = 0; j < n; ++j) w[j] = beta.data[j];
    const double* b = bounds.data;
    const double* a = model_.a.data;
    const double* d = model_.d.data;
    const double sigma = std::sqrt(sig2);
    rgemv('N', in, in, 1.0, model_.tV.data, in, beta.data, 1, 0.0, z, 1);

    for (uint32_t i = 0; i < n; ++i) {
        const double* c = V_.data + size_t(i) * n;  // c[j] = tV(i, j)
        const double zi = z[i];
        // Coefficient j without z_i is v = w_j - c_j z_i, and |v + c_j z| < b_j
        // is (s - b_j) / |c_j| < z < (s + b_j) / |c_j| with s = -v when
        // c_j > 0 and s = v when c_j < 0 (no constraint when c_j = 0 and
        // |v| < b_j, as the infinite quotients say). s is formed by its
        // sign, without a branch, which the signs of c would mispredict.
        double L = -kLargest, R = kLargest;
        for (uint32_t j = 0; j < n; ++j) {
            const double cj = c[j];
            const double v = w[j] - cj * zi;
            const double s = std::copysign(1.0, -cj) * v;
            const double ac = std::fabs(cj);
            const double lo = s - b[j], hi = s + b[j];
            if (lo > L * ac) L = lo / ac;
            if (hi < R * ac) R = hi / ac;
        }
        const double znew = d[i] > 1e-16 ? r.tnorm(L, R, a[i] / (d[i] * d[i]), sigma / d[i])
                                         : r.flat(L, R);
        z[i] = znew;
        const double step = znew - zi;
        for (uint32_t j = 0; j < n; ++j) w[j] += step * c[j];
    }
    for (uint32_t j = 0; j < n; ++j) beta.data[j] = w[j];
}
