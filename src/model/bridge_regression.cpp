// Construction of the model and the least-squares estimate.
#include "model/bridge_regression.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "host/console.h"
#include "linalg/blas_lapack.h"
#include "linalg/linalg.h"

BridgeRegression::BridgeRegression() : P(0), N(0.0), r0(0.0), rotated_rss(false)
{
    console_printf("Warning: Default constructor called.");
}

BridgeRegression::BridgeRegression(const F& X_, const F& y_, ModelBuild build)
    : P(X_.cols), N(X_.rows), r0(0.0), rotated_rss(false)
{
    if (build == ModelBuild::standard) {
        y_copy = B(y_);
        X_copy = B(X_);
        y = y_copy;
        X = X_copy;
    } else {
        y = y_;
        X = X_;
    }
    if (X.rows != y.rows) console_printf("Error: X and y do not conform.");

    if (build != ModelBuild::wide) {
        XX = B(P, P, 1);
        gemm(XX, X, X, 'T', 'N', 1.0, 0.0);
    } else {
        col_ss = B(P, 1, 1);
        for (uint32_t j = 0; j < P; ++j) {
            double* column = X.data + size_t(j) * X.rows;
            col_ss(j) = rdot(static_cast<int>(X.rows), column, 1, column, 1);
        }
    }
    // Raises "Incompatible dimension." when X and y do not conform.
    Xy = B(P, 1, 1);
    gemm(Xy, X, y, 'T', 'N', 1.0, 0.0);

    if (build != ModelBuild::wide) {
        // Only the orthogonal coordinate sweep reads offdiag, a P x P matrix:
        // the lean build leaves it to that sweep's first call.
        if (build == ModelBuild::standard) build_offdiag();
        bhat = B(P, 1, 1);
        least_squares(bhat);
    }

    const uint64_t n = X.rows, p = P;
    if (build == ModelBuild::wide) return;
    if (build == ModelBuild::standard) {
        decompose_svd(n > p ? 'S' : 'A');
    } else if (n >= 4 * p && p > 0 && decompose_gram(1e3)) {
        residual_from_rows();
    } else if (n >= p && p > 0) {
        decompose_svd_in_place();
    } else {
        decompose_svd('A');
    }
    if (X.rows < P) {
        // Directions of tV that X does not reach: zero singular values.
        d.resize(P, 1, 1);
        a.resize(P, 1, 1);
    }
}

BridgeRegression::BridgeRegression(const CrossProducts& data)
    : P(data.XX.cols), N(data.N), r0(0.0), rotated_rss(false)
{
    dimcheck(data.XX.rows == P && data.Xy.rows == P && data.Xy.cols == 1);
    XX = B(data.XX);
    Xy = B(data.Xy);
    bhat = B(P, 1, 1);
    least_squares(bhat);
    if (P > 0 && !decompose_gram(std::numeric_limits<double>::infinity()))
        throw std::runtime_error("the eigen-decomposition of X'X failed");
    r0 = data.r0;
}

void BridgeRegression::build_offdiag()
{
    if (P <= 1) return;
    // Row j of X'X without its diagonal element. idx lists every column
    // but j: it starts as 1 .. P-1, and after row j its entry j (which
    // held j + 1) becomes j, so that it skips j + 1 next.
    offdiag.resize(1, P - 1, P);
    B idx("N", P - 1);
    for (uint32_t j = 0; j < P; ++j) {
        F m = offdiag[j];
        dimcheck(m.rows == 1 && m.cols == idx.size());
        for (uint32_t k = 0; k < P - 1; ++k) m(k) = XX(j, static_cast<uint32_t>(idx(k)));
        if (j < P - 1) idx(j) = j;
    }
}

void BridgeRegression::decompose_svd(char jobz)
{
    B U;
    rotated_rss = svd(U, d, tV, X, jobz, false) == 0;
    rotate_data(U);
}

void BridgeRegression::decompose_svd_in_place()
{
    B U(X);
    rotated_rss = svd_overwrite(U, d, tV) == 0;
    rotate_data(U);
}

void BridgeRegression::rotate_data(const F& U)
{
    // X = U diag(d) tV, so c = U'y and a = diag(d) c are the data in rotated
    // coordinates.
    matprod(c, U, y, 'T');
    a.clone(c);
    for (uint32_t i = 0; i < a.size(); ++i) a(i) *= d(i);
    // The residual of y outside the range of U, formed as y - U c rather
    // than as |y|^2 - |c|^2, which cancels when y lies close to that range.
    B e(y);
    gemm(e, U, c, 'N', 'N', -1.0, 1.0);
    r0 = dot(e, e);
}

bool BridgeRegression::decompose_gram(double max_condition)
{
    // X'X = V diag(lambda) V' with lambda ascending: d_i = sqrt(lambda) and
    // row i of tV the eigenvector of the i-th largest eigenvalue. Then
    // a = tV X'y, and c = a / d, where U = X V diag(1/d) would give U'y.
    B V, lambda;
    if (symeigen(V, lambda, XX) != 0) return false;
    const double top = lambda(P - 1);
    if (!(top > 0.0)) return false;
    if (std::isfinite(max_condition) && !(lambda(0) * max_condition * max_condition >= top))
        return false;
    d.resize(P, 1, 1);
    tV.resize(P, P, 1);
    for (uint32_t i = 0; i < P; ++i) {
        d(i) = std::sqrt(std::fmax(lambda(P - 1 - i), 0.0));
        for (uint32_t j = 0; j < P; ++j) tV(i, j) = V(j, P - 1 - i);
    }
    a = B(P, 1, 1);
    gemm(a, tV, Xy, 'N', 'N', 1.0, 0.0);
    // Directions whose singular value is lost in the rounding of X'X carry
    // no data: c_i = 0 there, and their part of |y - X b|^2 is d_i^2 z_i^2.
    c = B(P, 1, 1);
    const double floor = d(0) * 1e-7;
    for (uint32_t i = 0; i < P; ++i) c(i) = d(i) > floor ? a(i) / d(i) : 0.0;
    rotated_rss = true;
    return true;
}

void BridgeRegression::residual_from_rows()
{
    // b = tV' diag(1/d) c, the minimum-norm least-squares coefficients of
    // the decomposition, and r0 = |y - X b|^2.
    B w(P, 1, 1), b(P, 1, 1);
    for (uint32_t i = 0; i < P; ++i) w(i) = c(i) != 0.0 ? c(i) / d(i) : 0.0;
    gemm(b, tV, w, 'T', 'N', 1.0, 0.0);
    B e(y);
    gemm(e, X, b, 'N', 'N', -1.0, 1.0);
    r0 = dot(e, e);
}

BridgeRegression::~BridgeRegression() = default;

void BridgeRegression::square_roots()
{
    if (roots_ready) return;
    symsqrt(RA, XX);
    syminvsqrt(RAi, XX);
    roots_ready = true;
}

void BridgeRegression::least_squares(B& bhat_)
{
    int info = 0;
    try {
        // a wide build has no X'X to solve with
        if (XX.size() != size_t(P) * P) throw std::invalid_argument("no X'X");
        bhat_.resize(Xy.rows, Xy.cols, Xy.mats);
        bhat_.copy(Xy);
        info = symsolve(XX, bhat_);
    } catch (const std::exception&) {
        info = -1;
    }
    if (info != 0) {
        bhat_.clone(B(P, 1, 1));
        console_printf("Warning: cannot calculate least squares estimate; X'X is singular.\n");
        console_printf("Warning: setting least squares estimate to 0.0.\n");
    }
}

double BridgeRegression::residual_ss(const F& beta)
{
    if (!rotated_rss) {
        if (!has_rows())
            throw std::runtime_error("no decomposition and no rows for the residual sum of squares");
        B res;
        fitted_values(res, beta);
        for (uint32_t i = 0; i < res.rows; ++i) res(i) = y(i) - res(i);
        return dot(res, res);
    }
    // |y - X b|^2 = |y - U U'y|^2 + |U'y - diag(d) tV b|^2, as U has
    // orthonormal columns and X = U diag(d) tV. Only the first r =
    // min(N, P) rows of tV b enter: O(r P).
    B w;
    rotated_coefficients(w, beta);
    double rss = r0;
    for (uint32_t i = 0; i < w.rows; ++i) {
        const double e = c(i) - d(i) * w(i);
        rss += e * e;
    }
    return rss;
}

void BridgeRegression::rotated_coefficients(B& w, const F& beta) const
{
    dimcheck(beta.rows == P && beta.cols == 1);
    const uint32_t r = c.size();
    w.resize(r, 1, 1);
    if (gemv_products && r > 0 && noted_w_.rows >= r && noted_beta_.rows == P &&
        std::equal(beta.data, beta.data + P, noted_beta_.data)) {
        std::copy(noted_w_.data, noted_w_.data + r, w.data);
        return;
    }
    if (r > 0 && gemv_products)
        rgemv('N', static_cast<int>(r), static_cast<int>(P), 1.0, tV.data,
              static_cast<int>(tV.rows), beta.data, 1, 0.0, w.data, 1);
    else if (r > 0)
        rgemm('N', 'N', static_cast<int>(r), 1, static_cast<int>(P), 1.0, tV.data,
              static_cast<int>(tV.rows), beta.data, static_cast<int>(P), 0.0, w.data,
              static_cast<int>(r));
}

void BridgeRegression::note_rotated_coefficients(const F& beta, const F& w)
{
    if (!gemv_products) return;
    dimcheck(beta.size() == P && w.size() == P);
    noted_beta_.resize(P, 1, 1);
    noted_w_.resize(P, 1, 1);
    std::copy(beta.data, beta.data + P, noted_beta_.data);
    std::copy(w.data, w.data + P, noted_w_.data);
}

void BridgeRegression::fitted_values(B& fitted, const F& beta) const
{
    fitted.resize(X.rows, 1, 1);
    if (gemv_products && X.rows > 0 && X.cols > 0) {
        dimcheck(beta.size() == X.cols);
        rgemv('N', static_cast<int>(X.rows), static_cast<int>(X.cols), 1.0, X.data,
              static_cast<int>(X.rows), beta.data, 1, 0.0, fitted.data, 1);
    } else {
        gemm(fitted, X, beta, 'N', 'N', 1.0, 0.0);
    }
}
