// Construction of the model and the least-squares estimate.
#include "model/bridge_regression.h"

#include <exception>

#include "host/console.h"
#include "linalg/blas_lapack.h"
#include "linalg/linalg.h"

BridgeRegression::BridgeRegression() : P(0), r0(0.0), rotated_rss(false)
{
    console_printf("Warning: Default constructor called.");
}

BridgeRegression::BridgeRegression(const F& X_, const F& y_)
    : P(X_.cols), y(y_), X(X_), r0(0.0), rotated_rss(false)
{
    if (X.rows != y.rows) console_printf("Error: X and y do not conform.");

    XX = B(P, P, 1);
    gemm(XX, X, X, 'T', 'N', 1.0, 0.0);
    // Raises "Incompatible dimension." when X and y do not conform.
    Xy = B(P, 1, 1);
    gemm(Xy, X, y, 'T', 'N', 1.0, 0.0);

    if (P > 1) {
        // Row j of X'X without its diagonal element. idx lists every column
        // but j: it starts as 1 .. P-1, and after row j its entry j (which
        // held j + 1) becomes j, so that it skips j + 1 next.
        offdiag.resize(1, P - 1, P);
        B idx("N", P - 1);
        for (uint32_t j = 0; j < P; ++j) {
            F m = offdiag[j];
            dimcheck(m.rows == 1 && m.cols == idx.size());
            for (uint32_t k = 0; k < P - 1; ++k)
                m(k) = XX(j, static_cast<uint32_t>(idx(k)));
            if (j < P - 1) idx(j) = j;
        }
    }

    bhat = B(P, 1, 1);
    least_squares(bhat);

    // X = U diag(d) tV, so c = U'y and a = diag(d) c are the data in rotated
    // coordinates.
    B U;
    char jobz = static_cast<int64_t>(X.rows) > static_cast<int64_t>(X.cols) ? 'S' : 'A';
    rotated_rss = svd(U, d, tV, X, jobz, false) == 0;
    matprod(c, U, y, 'T');
    a.clone(c);
    for (uint32_t i = 0; i < a.size(); ++i) a(i) *= d(i);
    // The residual of y outside the range of U, formed as y - U c rather
    // than as |y|^2 - |c|^2, which cancels when y lies close to that range.
    {
        B e(y);
        gemm(e, U, c, 'N', 'N', -1.0, 1.0);
        r0 = dot(e, e);
    }
    if (X.rows < P) {
        // Directions of tV that X does not reach: zero singular values.
        d.resize(P, 1, 1);
        a.resize(P, 1, 1);
    }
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
        B res(y);
        gemm(res, X, beta, 'N', 'N', -1.0, 1.0);
        return dot(res, res);
    }
    // |y - X b|^2 = |y - U U'y|^2 + |U'y - diag(d) tV b|^2, as U has
    // orthonormal columns and X = U diag(d) tV. Only the first r =
    // min(N, P) rows of tV b enter: O(r P).
    dimcheck(beta.rows == P && beta.cols == 1);
    const uint32_t r = c.size();
    B w(r, 1, 1);
    if (r > 0)
        rgemm('N', 'N', static_cast<int>(r), 1, static_cast<int>(P), 1.0, tV.data,
              static_cast<int>(P), beta.data, static_cast<int>(P), 0.0, w.data,
              static_cast<int>(r));
    double rss = r0;
    for (uint32_t i = 0; i < r; ++i) {
        const double e = c(i) - d(i) * w(i);
        rss += e * e;
    }
    return rss;
}
