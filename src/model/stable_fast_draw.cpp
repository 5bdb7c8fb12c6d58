// The Gaussian coefficient draw of the normal mixture in O(N^2 P), by the
// exact algorithm of Bhattacharya, Chakraborty and Mallick (2016, Biometrika,
// "Fast sampling with Gaussian scale-mixture priors in high-dimensional
// regression"). It factors an N x N matrix where the Cholesky draw factors a
// P x P one, so it is the cheaper of the two when P > N.
//
// The target is N(A^-1 X'y, sig2 A^-1) with A = X'X + (sig2 / tau^2)
// diag(lambda), for a design X and response y (W and v of
// gaussian_coefficients.h). Dividing by sig2, its covariance is
// S = (Phi'Phi + D^-1)^-1 and its mean S Phi' w0, with Phi = X / sigma,
// w0 = y / sigma and
// D = diag(tau^2 / lambda_j). For u ~ N(0, D) and delta ~ N(0, I_N)
// independent, v = Phi u + delta and w the solution of
// (Phi D Phi' + I_N) w = w0 - v, the vector u + D Phi' w has that law.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "host/interrupt.h"
#include "linalg/blas_lapack.h"
#include "linalg/linalg.h"
#include "model/bridge_regression.h"
#include "model/gaussian_coefficients.h"
#include "rng/rng.h"

namespace {
// Columns of X scaled at a time for X D X': enough for BLAS to run at
// speed, few enough that the block stays small beside X.
const uint32_t kScaledColumns = 256;
}

void add_scaled_gram(Frame<double> M, const Frame<double>& W, const Frame<double>& s)
{
    const uint32_t N = W.rows;
    const uint32_t P = W.cols;
    dimcheck(M.rows == N && M.cols == N && s.size() == P);
    if (N == 0 || P == 0) return;
    const uint32_t width = std::min<uint32_t>(P, kScaledColumns);
    Block<double> Ws(N, width, 1);
    // N^2 P can take seconds on a wide design: the host is asked after
    // every block of columns that does enough work.
    PollMeter meter;
    for (uint32_t first = 0; first < P; first += width) {
        const uint32_t k = std::min(width, P - first);
        for (uint32_t j = 0; j < k; ++j) {
            const double scale = s(first + j);
            const double* from = W.data + static_cast<size_t>(first + j) * N;
            double* to = Ws.data + static_cast<size_t>(j) * N;
            for (uint32_t i = 0; i < N; ++i) to[i] = from[i] * scale;
        }
        rsyrk('U', 'N', static_cast<int>(N), static_cast<int>(k), 1.0, Ws.data,
              static_cast<int>(N), 1.0, M.data, static_cast<int>(N));
        meter.add(double(N) * N * k);
    }
}

void gaussian_coefficients_fast(Frame<double> beta, const Frame<double>& X,
                                const Frame<double>& y, const Frame<double>& lambda, double sig2,
                                double tau, RNG& r, const FastSolve& solve)
{
    using B = Block<double>;
    const uint32_t N = X.rows;
    const uint32_t P = X.cols;
    // The products below need a design with rows and columns.
    idxcheck(N > 0 && P > 0);
    const double sigma = std::sqrt(sig2);

    // u ~ N(0, D), drawn first, coefficient by coefficient; then delta.
    B D(P, 1, 1), u(P, 1, 1), root(P, 1, 1);
    for (uint32_t j = 0; j < P; ++j) {
        D(j) = tau * tau / lambda(j);
        root(j) = std::sqrt(D(j));
        u(j) = root(j) * r.norm(0.0, 1.0);
    }
    B v(N, 1, 1);
    for (uint32_t i = 0; i < N; ++i) v(i) = r.norm(0.0, 1.0);

    // v = X u / sigma + delta, then w = y / sigma - v.
    gemm(v, X, u, 'N', 'N', 1.0 / sigma, 1.0);
    B w(N, 1, 1);
    for (uint32_t i = 0; i < N; ++i) w(i) = y(i) / sigma - v(i);

    solve(w);

    // beta = u + D X' w / sigma.
    B t(P, 1, 1);
    gemm(t, X, w, 'T', 'N', 1.0, 0.0);
    for (uint32_t j = 0; j < P; ++j) beta(j) = u(j) + D(j) * t(j) / sigma;
}

void gaussian_coefficients_fast(Frame<double> beta, const Frame<double>& X,
                                const Frame<double>& y, const Frame<double>& lambda, double sig2,
                                double tau, RNG& r)
{
    // M = X D X' / sig2 + I_N (upper triangle), from the columns of X
    // scaled by sqrt(D_j) / sigma, and w = M^-1 w.
    auto solve = [&](Frame<double> w) {
        const uint32_t N = X.rows, P = X.cols;
        Block<double> M("I", N), s(P, 1, 1);
        const double sigma = std::sqrt(sig2);
        for (uint32_t j = 0; j < P; ++j) s(j) = std::sqrt(tau * tau / lambda(j)) / sigma;
        add_scaled_gram(M, X, s);
        // The product and the factorisation each take seconds for a large
        // design; the host is asked after each.
        poll_interrupt();
        posv(M, w, 'U');
        poll_interrupt();
    };
    gaussian_coefficients_fast(beta, X, y, lambda, sig2, tau, r, solve);
}

void BridgeRegression::sample_beta_stable_fast(F beta, F lambda, double alpha, double sig2,
                                               double tau, RNG& r)
{
    (void)alpha;
    if (!has_rows() && P > 0 && N > 0)
        throw std::runtime_error("the fast coefficient draw needs the rows of X");
    gaussian_coefficients_fast(beta, X, y, lambda, sig2, tau, r);
}
