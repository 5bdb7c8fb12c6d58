/*
 * Wraps LAPACK's tridiagonal reduction and the product of its orthogonal factor with a single
 * vector. The reduction must run first, since the other two functions read the reflectors it
 * leaves in a and tau, and all three need the same uplo.
 */
#include "linalg/tridiagonal.h"

#include <algorithm>
#include <vector>

#include "linalg/blas_lapack.h"

int32_t tridiagonal_reduction(char uplo, uint32_t n_, double* a, double* d, double* e,
                              double* tau)
{
    const int n = static_cast<int>(n_);
    if (n == 0) return 0;
    int info = 0;
    double size = 0.0;
    rsytrd(uplo, n, a, n, d, e, tau, &size, -1, &info);
    std::vector<double> work(std::max(1, static_cast<int>(size)));
    rsytrd(uplo, n, a, n, d, e, tau, work.data(), static_cast<int>(work.size()), &info);
    return info;
}

int tridiagonal_q_work(char uplo, uint32_t n_, double* a, double* tau)
{
    const int n = static_cast<int>(n_);
    if (n < 2) return 1;
    int info = 0;
    double size = 0.0, c = 0.0;
    // A length of -1 asks for the workspace size alone, so one double can stand in for the vector
    // of n elements.
    rormtr('L', uplo, 'T', n, 1, a, n, tau, &c, n, &size, -1, &info);
    return std::max(1, static_cast<int>(size));
}

int32_t apply_tridiagonal_q(char uplo, char trans, uint32_t n_, double* a, double* tau,
                            double* c, double* work, int lwork)
{
    const int n = static_cast<int>(n_);
    if (n < 2) return 0;
    int info = 0;
    rormtr('L', uplo, trans, n, 1, a, n, tau, c, n, work, lwork, &info);
    return info;
}
