// Weighted least squares on a working Gaussian view.
#include "likelihood/weighted_gaussian.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "linalg/blas_lapack.h"
#include "linalg/linalg.h"
#include "model/gaussian_coefficients.h"
#include "rng/rng.h"

namespace {

// Columns scaled at a time: enough for BLAS to run at speed, few enough
// that the block stays small beside X.
const uint32_t kColumns = 256;

// An empty weights frame stands for unit weights, so callers need not allocate a column of ones.
// Weights must not be negative, since root_weights() takes their square roots.
double weight(const WorkingGaussian& v, uint32_t i)
{
    return v.weights.size() == 0 ? 1.0 : v.weights(i);
}

// sqrt(w_i) for every row.
Block<double> root_weights(const WorkingGaussian& v)
{
    Block<double> root(v.X.rows, 1, 1);
    for (uint32_t i = 0; i < v.X.rows; ++i) root(i) = std::sqrt(weight(v, i));
    return root;
}

// Columns first .. first + k - 1 of W^(1/2) (X - 1 m') into block (N x k).
void scaled_columns(Block<double>& block, const WorkingGaussian& v, const Block<double>& root,
                    const Frame<double>& mean, uint32_t first, uint32_t k)
{
    const uint32_t N = v.X.rows;
    for (uint32_t j = 0; j < k; ++j) {
        // Columns are contiguous, N values each. The cast comes before the product so that a large
        // column index times N does not wrap in 32 bits.
        const double* from = v.X.data + static_cast<size_t>(first + j) * N;
        double* to = block.data + static_cast<size_t>(j) * N;
        const double m = mean(first + j);
        for (uint32_t i = 0; i < N; ++i) to[i] = root(i) * (from[i] - m);
    }
}

}

double weighted_means(Block<double>& mean, const WorkingGaussian& v, bool centre)
{
    const uint32_t N = v.X.rows, P = v.X.cols;
    mean.resize(P, 1, 1);
    mean.fill(0.0);
    double total = 0.0;
    for (uint32_t i = 0; i < N; ++i) total += weight(v, i);
    // The means stay zero here, so a total of 0 is never divided by, and the caller still gets the
    // total weight.
    if (!centre || P == 0 || total <= 0.0) return total;
    if (v.weights.size() == 0) {
        Block<double> ones(N, 1, 1);
        ones.fill(1.0);
        gemm(mean, v.X, ones, 'T', 'N', 1.0 / total, 0.0);
    } else {
        // Dividing through alpha gives the means in one product. Values 1 and 3 with weights 3 and
        // 1 give (3 + 3) / 4 = 1.5.
        gemm(mean, v.X, v.weights, 'T', 'N', 1.0 / total, 0.0);
    }
    return total;
}

void weighted_gram(Block<double>& G, Block<double>& r, const WorkingGaussian& v,
                   const Frame<double>& mean)
{
    const uint32_t N = v.X.rows, P = v.X.cols;
    G.resize(P, P, 1);
    r.resize(P, 1, 1);
    if (P == 0) return;
    // W^(1/2) z, the response of the scaled rows.
    const Block<double> root = root_weights(v);
    // z is scaled but not centred. When mean holds the weighted means, each column of Xc is
    // orthogonal to the weights, so a constant shift in z would not change r.
    Block<double> root_z(N, 1, 1);
    for (uint32_t i = 0; i < N; ++i) root_z(i) = root(i) * v.z(i);
    const uint32_t width = std::min(P, kColumns);
    Block<double> a(N, width, 1), b(N, width, 1);
    // Walks the upper block triangle: each block of columns is scaled once into a, then paired
    // with each later block in b. With P = 600 the blocks have 256, 256 and 88 columns, giving
    // three diagonal and three cross products. Only a and b hold scaled columns, so the extra
    // memory is at most 2 N x 256 whatever P is.
    for (uint32_t first = 0; first < P; first += width) {
        const uint32_t k = std::min(width, P - first);
        scaled_columns(a, v, root, mean, first, k);
        Frame<double> ak(a.data, N, k, 1);
        Frame<double> rk(r.data + first, k, 1, 1);
        gemm(rk, ak, root_z, 'T', 'N', 1.0, 0.0);
        Block<double> diagonal(k, k, 1);
        rsyrk('U', 'T', static_cast<int>(k), static_cast<int>(N), 1.0, a.data,
              static_cast<int>(N), 0.0, diagonal.data, static_cast<int>(k));
        // rsyrk fills just the upper triangle of diagonal, so only l >= j is read and each value
        // is written to both halves of G.
        for (uint32_t j = 0; j < k; ++j)
            for (uint32_t l = j; l < k; ++l)
                G(first + j, first + l) = G(first + l, first + j) = diagonal(j, l);
        for (uint32_t next = first + k; next < P; next += width) {
            const uint32_t m = std::min(width, P - next);
            scaled_columns(b, v, root, mean, next, m);
            Block<double> cross(k, m, 1);
            rgemm('T', 'N', static_cast<int>(k), static_cast<int>(m), static_cast<int>(N), 1.0,
                  a.data, static_cast<int>(N), b.data, static_cast<int>(N), 0.0, cross.data,
                  static_cast<int>(k));
            // The cross block is mirrored too, because this loop never visits the pairs below the
            // diagonal.
            for (uint32_t j = 0; j < k; ++j)
                for (uint32_t l = 0; l < m; ++l)
                    G(first + j, next + l) = G(next + l, first + j) = cross(j, l);
        }
    }
}

void draw_weighted_coefficients(Frame<double> beta, const WorkingGaussian& v,
                                const Frame<double>& mean, const Frame<double>& lambda,
                                double tau, double sig2, CoefficientDraw how, RNG& r)
{
    const uint32_t P = v.X.cols;
    if (P == 0) return;
    // The fast route skips the P x P Gram matrix and passes X with its row scaling, while the
    // response is scaled here beforehand.
    if (how == CoefficientDraw::fast) {
        RowScaling rows;
        const Block<double> root = root_weights(v);
        Block<double> root_z(v.X.rows, 1, 1);
        for (uint32_t i = 0; i < v.X.rows; ++i) root_z(i) = root(i) * v.z(i);
        rows.root_weights = root;
        rows.mean = mean;
        gaussian_coefficients_fast(beta, v.X, root_z, lambda, sig2, tau, r, rows);
        return;
    }
    Block<double> G, rhs;
    weighted_gram(G, rhs, v, mean);
    if (how == CoefficientDraw::ortho) {
        for (uint32_t j = 0; j < P; ++j) {
            // Uses only the diagonal of G, so each coefficient is drawn on its own; this matches
            // the joint law only when the weighted columns are orthogonal. With G(j, j) = 3,
            // lambda = 1, sig2 = 4, tau = 2 and rhs = 8, d is 4, the mean 2 and the standard
            // deviation 1.
            const double d = G(j, j) + lambda(j) * sig2 / (tau * tau);
            beta(j) = r.norm(rhs(j) / d, std::sqrt(sig2 / d));
        }
        return;
    }
    gaussian_coefficients_cholesky(beta, G, rhs, lambda, sig2, tau, r);
}

double weighted_rss(const WorkingGaussian& v, const Frame<double>& beta, double b0)
{
    const uint32_t N = v.X.rows;
    Block<double> e(N, 1, 1);
    // X is not centred in this function, so b0 must be the intercept on the original columns, not
    // one for centred ones.
    for (uint32_t i = 0; i < N; ++i) e(i) = v.z(i) - b0;
    if (v.X.cols > 0) gemm(e, v.X, beta, 'N', 'N', -1.0, 1.0);
    double rss = 0.0;
    for (uint32_t i = 0; i < N; ++i) rss += weight(v, i) * e(i) * e(i);
    return rss;
}
