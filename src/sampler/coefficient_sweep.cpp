// The sweep of the coefficients with their mixing variables integrated
// out; see the header.
#include "sampler/coefficient_sweep.h"

#include <cmath>

#include "linalg/linalg.h"

Block<double> column_square_norms(const Frame<double>& X)
{
    Block<double> out(X.cols, 1, 1);
    for (uint32_t j = 0; j < X.cols; ++j) {
        const double* x = X.data + static_cast<size_t>(j) * X.rows;
        double xx = 0.0;
        for (uint32_t i = 0; i < X.rows; ++i) xx += x[i] * x[i];
        out(j) = xx;
    }
    return out;
}

uint32_t marginal_coefficient_sweep(Frame<double> beta, const Frame<double>& X,
                                    const Frame<double>& y, const Block<double>& square_norms,
                                    double tau, double alpha, double sig2, RNG& r)
{
    const uint32_t N = X.rows, P = X.cols;
    dimcheck(beta.size() == P && y.size() == N && square_norms.size() == P);
    if (!(tau > 0.0) || !std::isfinite(tau) || !(sig2 > 0.0) || !std::isfinite(sig2)) return 0;
    Block<double> residual(N, 1, 1);
    residual.copy(y);
    gemm(residual, X, beta, 'N', 'N', -1.0, 1.0);
    uint32_t moved = 0;
    for (uint32_t j = 0; j < P; ++j) {
        const double xx = square_norms(j);
        if (!(xx > 0.0)) continue;
        const double* x = X.data + static_cast<size_t>(j) * N;
        double xr = 0.0;
        for (uint32_t i = 0; i < N; ++i) xr += x[i] * residual(i);
        const double b = beta(j);
        const double b2 = r.norm(b + xr / xx, std::sqrt(sig2 / xx));
        const double log_ratio =
            std::pow(std::fabs(b) / tau, alpha) - std::pow(std::fabs(b2) / tau, alpha);
        if (!(std::log(r.unif()) < log_ratio)) continue;
        const double change = b2 - b;
        for (uint32_t i = 0; i < N; ++i) residual(i) -= x[i] * change;
        beta(j) = b2;
        ++moved;
    }
    return moved;
}
