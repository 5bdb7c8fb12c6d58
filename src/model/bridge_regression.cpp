// Construction of the model and the least-squares estimate.
#include "model/bridge_regression.h"

#include <exception>

#include "host/console.h"
#include "linalg/linalg.h"

BridgeRegression::BridgeRegression() : P(0)
{
    console_printf("Warning: Default constructor called.");
}

BridgeRegression::BridgeRegression(const F& X_, const F& y_) : P(X_.cols), y(y_), X(X_)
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

    symsqrt(RA, XX);
    syminvsqrt(RAi, XX);

    bhat = B(P, 1, 1);
    least_squares(bhat);

    // X = U diag(d) tV, so a = diag(d) U'y is the data in rotated coordinates.
    B U;
    char jobz = static_cast<int64_t>(X.rows) > static_cast<int64_t>(X.cols) ? 'S' : 'A';
    svd(U, d, tV, X, jobz, false);
    B Ud(U);
    colprodeq(Ud, d);
    matprod(a, Ud, y, 'T');
    if (X.rows < P) {
        // Directions of tV that X does not reach: zero singular values.
        d.resize(P, 1, 1);
        a.resize(P, 1, 1);
    }
}

BridgeRegression::~BridgeRegression() = default;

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
