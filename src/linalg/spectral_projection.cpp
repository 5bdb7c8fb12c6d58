/*
 * Expresses one vector in the eigenbasis of a symmetric matrix without forming that matrix's own
 * eigenvectors. design_spectrum builds the smaller Gram matrix of a design with its matching
 * vector and hands both to spectral_projection, which overwrites them. The order there is fixed:
 * the reflectors left by the reduction must act on c before c meets the tridiagonal's
 * eigenvectors. A nonzero LAPACK status ends the work and goes back to the caller.
 */
#include "linalg/spectral_projection.h"

#include <algorithm>

#include "linalg/blas_lapack.h"
#include "linalg/tridiagonal.h"

int32_t spectral_projection(double* a, uint32_t n_, double* c, std::vector<double>& values,
                            std::vector<double>& coords)
{
    const int n = static_cast<int>(n_);
    values.assign(n_, 0.0);
    coords.assign(n_, 0.0);
    if (n == 0) return 0;
    std::vector<double> d(n_), e(std::max(n_, 1u)), tau(std::max(n_, 1u));
    // A = Q T Q', with Q kept as reflectors in a; then c <- Q'c.
    int info = tridiagonal_reduction('L', n_, a, d.data(), e.data(), tau.data());
    if (info != 0) return info;
    std::vector<double> work(tridiagonal_q_work('L', n_, a, tau.data()));
    info = apply_tridiagonal_q('L', 'T', n_, a, tau.data(), c, work.data(),
                               static_cast<int>(work.size()));
    if (info != 0) return info;
    // T = W diag(values) W', then coords = W'Q'c.
    std::vector<double> W(size_t(n_) * n_);
    std::vector<int> support(2 * n_);
    int found = 0, isize = 0;
    double size = 0.0;
    // Workspace query: with both lengths -1, LAPACK only writes the sizes it wants into size and
    // isize, leaving d and e intact for the real call.
    rstevr('V', 'A', n, d.data(), e.data(), 0.0, 0.0, 0, 0, 0.0, &found, values.data(),
           W.data(), n, support.data(), &size, -1, &isize, -1, &info);
    work.resize(std::max(work.size(), static_cast<size_t>(size)));
    std::vector<int> iwork(std::max(isize, 1));
    rstevr('V', 'A', n, d.data(), e.data(), 0.0, 0.0, 0, 0, 0.0, &found, values.data(),
           W.data(), n, support.data(), work.data(), static_cast<int>(work.size()),
           iwork.data(), static_cast<int>(iwork.size()), &info);
    if (info != 0) return info;
    rgemv('T', n, n, 1.0, W.data(), n, c, 1, 0.0, coords.data(), 1);
    return 0;
}

int32_t design_spectrum(const Frame<double>& X, const Frame<double>& y,
                        std::vector<double>& values, std::vector<double>& coords)
{
    dimcheck(y.rows == X.rows);
    const int N = static_cast<int>(X.rows), P = static_cast<int>(X.cols);
    // The smaller side sets the order: N = 100, P = 3 gives the 3 x 3 X'X, and N = 3, P = 100 the
    // 3 x 3 XX'.
    const bool tall = P <= N;
    const uint32_t n = tall ? X.cols : X.rows;
    std::vector<double> gram(size_t(n) * n), c(n);
    if (n > 0) {
        if (tall) {
            rsyrk('L', 'T', P, N, 1.0, X.data, N, 0.0, gram.data(), P);
            rgemv('T', N, P, 1.0, X.data, N, y.data, 1, 0.0, c.data(), 1);
        } else {
            rsyrk('L', 'N', N, P, 1.0, X.data, N, 0.0, gram.data(), N);
            // y is copied because the projection overwrites its vector.
            std::copy(y.data, y.data + N, c.begin());
        }
    }
    return spectral_projection(gram.data(), n, c.data(), values, coords);
}
