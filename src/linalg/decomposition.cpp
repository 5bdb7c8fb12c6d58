#include "linalg/decomposition.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <vector>

#include "host/console.h"
#include "linalg/blas_lapack.h"
#include "linalg/elementwise.h"
#include "linalg/operand_test.h"
#include "linalg/products.h"

// LAPACK's decompositions can loop without end on a NaN or an infinity
// (the bidiagonal QR of dgesdd does), so such input is refused as an
// illegal fourth argument, the matrix, with every output NaN.
template <typename SCLR>
static bool refuse_nonfinite(const Frame<SCLR>& a, const char* routine,
                             std::initializer_list<Block<SCLR>*> outputs)
{
    for (uint32_t i = 0; i < a.size(); ++i) {
        if (!std::isfinite(a(i))) {
            for (Block<SCLR>* o : outputs) o->fill(std::numeric_limits<SCLR>::quiet_NaN());
            console_printf("problem in %s; info=%i.\n", routine, -4);
            return true;
        }
    }
    return false;
}

template <typename SCLR>
int32_t symeigen(Block<SCLR>& V, Block<SCLR>& evals, const Frame<SCLR>& a)
{
    dimcheck(a.rows == a.cols);
    V.clone(a);
    return symeigen_overwrite(V, evals);
}

template <typename SCLR>
int32_t symeigen_overwrite(Block<SCLR>& A, Block<SCLR>& evals)
{
    dimcheck(A.rows == A.cols && A.mats == 1);
    uint32_t n = A.rows;
    evals.resize(n, 1, 1);
    if (refuse_nonfinite<SCLR>(A, "symeigen", {&A, &evals})) return -4;
    std::vector<double> work(1, 0.0);
    std::vector<int> iwork(1, 0);
    int info = 0;
    nonempty(evals);
    nonempty(A);
    rsyevd('V', 'U', n, first(A), n, first(evals), work.data(), -1, iwork.data(), -1, &info);
    int lwork = static_cast<int>(work[0]);
    int liwork = iwork[0];
    // At least one element each, so that the pointers stay valid.
    work.resize(std::max(lwork, 1), 0.0);
    iwork.resize(std::max(liwork, 1), 0);
    nonempty(evals);
    nonempty(A);
    rsyevd('V', 'U', n, first(A), n, first(evals), work.data(), lwork, iwork.data(), liwork,
           &info);
    if (info != 0) {
        console_printf("problem in symeigen; info=%i.\n", info);
        return info;
    }
    return 0;
}

// out = V diag(root(lambda)) V', formed as (V diag(r)) (V diag(r))' with
// r = sqrt(root(lambda)).
template <typename SCLR, typename Root>
static int32_t symroot(Block<SCLR>& out, const Frame<SCLR>& a, Root root)
{
    Block<SCLR> V, evals;
    int32_t info = symeigen(V, evals, a);
    uint32_t n = a.rows;
    Block<SCLR> r(n, 1, 1);
    for (uint32_t i = 0; i < n; ++i) r(i) = std::sqrt(root(evals(i)));
    out.resize(n, n, 1);
    colprodeq<SCLR>(V, r);
    gemm<SCLR>(out, V, V, 'N', 'T', 1.0, 0.0);
    return info;
}

template <typename SCLR>
int32_t symsqrt(Block<SCLR>& out, const Frame<SCLR>& a)
{
    return symroot(out, a, [](SCLR lambda) { return std::sqrt(lambda); });
}

template <typename SCLR>
int32_t syminvsqrt(Block<SCLR>& out, const Frame<SCLR>& a)
{
    return symroot(out, a, [](SCLR lambda) { return std::sqrt(SCLR(1) / lambda); });
}

// The jobz that LAPACK receives: the four it knows, and 'S' for anything
// else, which is what the shapes of U and Vt are then made for. (A
// lower-case 'a' would otherwise make LAPACK write a full U into storage
// sized for the economy one.)
// The status of the SVD driver, its failure reported on the console.
static int32_t svd_status(int info)
{
    if (info != 0) console_printf("problem in svd; info=%i.\n", info);
    return info;
}

static char jobz_char(char jobz)
{
    return (jobz == 'A' || jobz == 'S' || jobz == 'O' || jobz == 'N') ? jobz : 'S';
}

template <typename SCLR>
int32_t svd(Block<SCLR>& U, Block<SCLR>& S, Block<SCLR>& Vt, const Frame<SCLR>& X, char jobz,
            bool pad)
{
    jobz = jobz_char(jobz);
    Block<SCLR> copy(X);  // the driver destroys its input
    uint32_t m = X.rows, n = X.cols;
    uint32_t mn = std::min(m, n), mx = std::max(m, n);
    if (jobz == 'A') {
        U.resize(m, m, 1);
        Vt.resize(n, n, 1);
    } else {
        U.resize(m, mn, 1);
        Vt.resize(mn, n, 1);
    }
    S.resize(pad ? mx : mn, 1, 1);
    S.fill(SCLR(0));
    if (refuse_nonfinite(X, "svd", {&U, &S, &Vt})) return -4;
    std::vector<int> iwork(8 * size_t(mn), 0);
    std::vector<double> work(1, 0.0);
    int info = 0;
    auto call = [&](int lwork) {
        nonempty(Vt);
        nonempty(U);
        nonempty(S);
        nonempty(copy);
        rgesdd(jobz, m, n, first(copy), copy.rows, first(S), first(U), U.rows, first(Vt), Vt.rows,
               work.data(), lwork, iwork.data(), &info);
    };
    call(-1);
    int lwork = static_cast<int>(work[0]);
    if (lwork <= 1) {
        int imn = mn, imx = mx;
        lwork = 3 * imn + std::max(imx, 4 * imn * imn + 3 * imn + imx);
    }
    work.resize(lwork, 0.0);
    call(lwork);
    return svd_status(info);
}

template <typename SCLR>
int32_t svd_overwrite(Block<SCLR>& A, Block<SCLR>& S, Block<SCLR>& Vt)
{
    const uint32_t m = A.rows, n = A.cols;
    dimcheck(m >= n && n > 0);
    Vt.resize(n, n, 1);
    S.resize(n, 1, 1);
    S.fill(SCLR(0));
    if (refuse_nonfinite(A, "svd", {&A, &S, &Vt})) return -4;
    std::vector<int> iwork(8 * size_t(n), 0);
    std::vector<double> work(1, 0.0);
    int info = 0;
    // With jobz 'O' and m >= n, U goes into A and the U argument is not read.
    SCLR unused = 0;
    auto call = [&](int lwork) {
        rgesdd('O', m, n, first(A), A.rows, first(S), &unused, 1, first(Vt), Vt.rows,
               work.data(), lwork, iwork.data(), &info);
    };
    call(-1);
    // The optimal workspace holds a further m x n matrix; the documented
    // minimum plus room for blocks of 1024 rows keeps it small, and LAPACK
    // then works through the rows in blocks.
    const double minimum = 3.0 * n + std::max<double>(m, 5.0 * n * n + 4.0 * n);
    const double lwork_d = std::min<double>(work[0], minimum + 1024.0 * n);
    if (!(lwork_d < double(std::numeric_limits<int>::max())))
        throw std::length_error("the workspace of the SVD is too large");
    const int lwork = static_cast<int>(std::max(lwork_d, minimum));
    work.resize(lwork, 0.0);
    call(lwork);
    return svd_status(info);
}

template int32_t symeigen(Block<double>&, Block<double>&, const Frame<double>&);
template int32_t symeigen_overwrite(Block<double>&, Block<double>&);
template int32_t symsqrt(Block<double>&, const Frame<double>&);
template int32_t syminvsqrt(Block<double>&, const Frame<double>&);
template int32_t svd(Block<double>&, Block<double>&, Block<double>&, const Frame<double>&, char,
                     bool);
template int32_t svd_overwrite(Block<double>&, Block<double>&, Block<double>&);
