// The sweep of the coefficients with their mixing variables integrated
// out; see the header.
#include "sampler/coefficient_sweep.h"

#include <cmath>

#include "linalg/linalg.h"

namespace {

// x'r with four running sums, which the compiler keeps in flight at once
// (a single sum waits on each addition in turn).
double column_dot(const double* x, const Block<double>& r, uint32_t N)
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    uint32_t i = 0;
    for (; i + 4 <= N; i += 4) {
        s0 += x[i] * r(i);
        s1 += x[i + 1] * r(i + 1);
        s2 += x[i + 2] * r(i + 2);
        s3 += x[i + 3] * r(i + 3);
    }
    // The last one to three entries go to s0: with N = 10 the loop above takes 0 to 7, this one 8
    // and 9.
    for (; i < N; ++i) s0 += x[i] * r(i);
    return (s0 + s1) + (s2 + s3);
}

}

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
    // The comparisons are negated so that a NaN also returns here, before beta changes or a random
    // number is drawn.
    if (!(tau > 0.0) || !std::isfinite(tau) || !(sig2 > 0.0) || !std::isfinite(sig2)) return 0;
    Block<double> residual(N, 1, 1);
    residual.copy(y);
    gemm(residual, X, beta, 'N', 'N', -1.0, 1.0);
    const double log_tau = std::log(tau);
    uint32_t moved = 0;
    for (uint32_t j = 0; j < P; ++j) {
        const double xx = square_norms(j);
        if (!(xx > 0.0)) continue;
        const double* x = X.data + static_cast<size_t>(j) * N;
        const double xr = column_dot(x, residual, N);
        const double b = beta(j);
        // The residual already excludes column j's current fit, so b is added back: b = 0.5, x'r =
        // 2 and xx = 4 centre the proposal at 1.
        const double b2 = r.norm(b + xr / xx, std::sqrt(sig2 / xx));
        // |b / tau|^alpha - |b2 / tau|^alpha through logs: tau = alpha = 1, b = 0.5, b2 = 2 give
        // -1.5, accepted with probability about 0.22. For alpha > 0 a zero b contributes 0,
        // through exp(-inf).
        const double log_ratio = std::exp(alpha * (std::log(std::fabs(b)) - log_tau)) -
                                 std::exp(alpha * (std::log(std::fabs(b2)) - log_tau));
        if (!(std::log(r.unif()) < log_ratio)) continue;
        const double change = b2 - b;
        // Keeps residual equal to y - X beta, which the next column's proposal relies on; a
        // rejection leaves both unchanged.
        for (uint32_t i = 0; i < N; ++i) residual(i) -= x[i] * change;
        beta(j) = b2;
        ++moved;
    }
    return moved;
}
