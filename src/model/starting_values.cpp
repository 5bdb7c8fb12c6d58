// The starting coefficients of a chain.
#include <cmath>
#include <cstdint>

#include "linalg/blas_lapack.h"
#include "linalg/conjugate_gradient.h"
#include "linalg/linalg.h"
#include "model/bridge_regression.h"

void BridgeRegression::starting_coefficients(B& beta)
{
    least_squares(beta);
    for (uint32_t j = 0; j < beta.size(); ++j)
        if (beta(j) != 0.0) return;
    // X'X could not be solved (N < P, or collinear columns): the shortest
    // b with X'X b = X'y instead, sum_i tV(i, .)' a_i / d_i^2 over the
    // singular values that are not zero to working precision. Zeros would
    // put the chain where a global scale drawn from them is tiny, and the
    // triangle boxes then grow by a small factor per iteration only.
    if (tV.size() == 0 && has_rows()) {
        minimum_norm_from_rows(beta);
        return;
    }
    if (d.size() == 0 || !(d(0) > 0.0)) return;
    const double floor = d(0) * 1e-12;
    for (uint32_t i = 0; i < P && i < d.size(); ++i) {
        if (!(d(i) > floor)) break;
        const double w = a(i) / (d(i) * d(i));
        for (uint32_t j = 0; j < P; ++j) beta(j) += tV(i, j) * w;
    }
}

namespace {

// w with X X' w = y by conjugate gradients, X X' applied as X (X' v), so
// that no N x N matrix is formed: O(N + P) memory and 4 N P flops per
// iteration. True when the residual |y - X X' w| ends below 1e-10 |y|
// within N + 50 iterations (where exact arithmetic would have finished).
bool gram_solve_cg(const Frame<double>& X, const Frame<double>& y, Block<double>& w)
{
    using B = Block<double>;
    const uint32_t n = X.rows;
    B t(X.cols, 1, 1);
    const auto product = [&X, &t](Frame<double> out, const Frame<double>& v, double s,
                                  double u) {
        gemm(t, X, v, 'T', 'N', 1.0, 0.0);
        gemm(out, X, t, 'N', 'N', s, u);
    };
    w = B(n, 1, 1);
    const double yy = dot(y, y);
    cg_product(Frame<double>(w), product, y, 1e-28 * yy, static_cast<int32_t>(n) + 50,
               2.0 * double(n) * X.cols);
    // The recursive residual drifts from the true one: check the latter.
    B r(y);
    product(r, w, -1.0, 1.0);
    return dot(r, r) <= 1e-20 * yy;
}

}

void BridgeRegression::minimum_norm_from_rows(B& beta)
{
    // b = X' w with X X' w = y: by conjugate gradients without forming
    // G = X X', else by the Cholesky factor of G when it is positive
    // definite, else through its eigen-decomposition G = W diag(g) W',
    // w = sum_i W_i (W_i'y) / g_i over the eigenvalues that the rounding
    // of G (about g_max 1e-14) does not explain; rows that repeat or
    // combine others make G singular. Only the first needs no N x N matrix.
    const uint32_t n = X.rows;
    B w;
    if (!gram_solve_cg(X, y, w)) {
        w = B(y);
        B G(n, n, 1);
        rsyrk('U', 'N', static_cast<int>(n), static_cast<int>(P), 1.0, X.data,
              static_cast<int>(n), 0.0, G.data, static_cast<int>(n));
        int info = 0;
        rposv('U', static_cast<int>(n), 1, G.data, static_cast<int>(n), w.data,
              static_cast<int>(n), info);
        // A pivot lost in rounding can still factor: the squared ratio of
        // the factor's diagonal bounds the condition number of G from below.
        double low = INFINITY, high = 0.0;
        for (uint32_t i = 0; i < n && info == 0; ++i) {
            low = std::fmin(low, std::fabs(G(i, i)));
            high = std::fmax(high, std::fabs(G(i, i)));
        }
        if (info != 0 || !(low * low > 1e-13 * high * high)) {
            rsyrk('U', 'N', static_cast<int>(n), static_cast<int>(P), 1.0, X.data,
                  static_cast<int>(n), 0.0, G.data, static_cast<int>(n));
            B W, g;
            if (symeigen(W, g, G) != 0 || !(g(n - 1) > 0.0)) return;
            const double floor = g(n - 1) * 1e-14;
            B t(n, 1, 1);
            gemm(t, W, y, 'T', 'N', 1.0, 0.0);
            for (uint32_t i = 0; i < n; ++i) t(i) = g(i) > floor ? t(i) / g(i) : 0.0;
            w = B(n, 1, 1);
            gemm(w, W, t, 'N', 'N', 1.0, 0.0);
        }
    }
    beta.resize(P, 1, 1);
    gemm(beta, X, w, 'T', 'N', 1.0, 0.0);
}
