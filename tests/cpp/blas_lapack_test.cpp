// The BLAS and LAPACK wrappers: each passes its arguments in the routine's
// order, which a small problem with a known answer shows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "linalg/blas_lapack.h"

using V = std::vector<double>;

namespace {
void expect_near(const V& got, const V& want, const char* what, double tol = 1e-12)
{
    // A size mismatch returns from this helper before the loop can read past the end of want; the
    // calling test carries on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " [" << i << "]";
}
}

TEST(BlasLapack, VectorRoutines)
{
    V x = {1, 2, 3}, y = {4, 5, 6};
    EXPECT_EQ(rdot(3, x.data(), 1, y.data(), 1), 32.0);
    // With stride 2 and a count of 2, elements 0 and 2 of each vector are read.
    EXPECT_EQ(rdot(2, x.data(), 2, y.data(), 2), 1 * 4 + 3 * 6.0);
    raxpy(3, 2.0, x.data(), 1, y.data(), 1);
    expect_near(y, {6, 9, 12}, "daxpy");
}

TEST(BlasLapack, ProductsPassTheirCharactersUnchanged)
{
    // a is 2 x 3 column-major: [[1, 3, 5], [2, 4, 6]].
    V a = {1, 2, 3, 4, 5, 6};
    // Starting from ones makes the beta term visible: the first entry is 1 + 9 + 25 + 0.5 * 1 =
    // 35.5.
    V c(4, 1.0);
    rgemm('N', 'T', 2, 2, 3, 1.0, a.data(), 2, a.data(), 2, 0.5, c.data(), 2);
    expect_near(c, {35.5, 44.5, 44.5, 56.5}, "a a' + c/2");
    V ctc(9, 0.0);
    // With the first factor transposed, the inner dimension is 2, the rows of a, and the result is
    // 3 x 3.
    rgemm('T', 'N', 3, 3, 2, 1.0, a.data(), 2, a.data(), 2, 0.0, ctc.data(), 3);
    expect_near(ctc, {5, 11, 17, 11, 25, 39, 17, 39, 61}, "a' a");
    // k = 0: the routine scales c by beta.
    V s = {1, 2, 3, 4};
    // With k = 0 the second factor has no rows, so its leading dimension may be 1, the least BLAS
    // accepts.
    rgemm('N', 'N', 2, 2, 0, 1.0, a.data(), 2, a.data(), 1, 3.0, s.data(), 2);
    expect_near(s, {3, 6, 9, 12}, "k = 0");

    V k(4, 0.0);
    rsyrk('U', 'N', 2, 3, 1.0, a.data(), 2, 0.0, k.data(), 2);
    EXPECT_EQ(k[0], 35.0);
    // Column-major index 2 is row 0, column 1, the entry above the diagonal: 1 * 2 + 3 * 4 + 5 * 6
    // = 44.
    EXPECT_EQ(k[2], 44.0);
    EXPECT_EQ(k[1], 0.0);  // lower triangle not referenced
    V k2(4, 0.0);
    // The routine adds a b' and b a'; with both factors equal to a, each entry is twice that of a
    // a', here in the lower triangle.
    rsyr2k('L', 'N', 2, 3, 1.0, a.data(), 2, a.data(), 2, 0.0, k2.data(), 2);
    EXPECT_EQ(k2[0], 70.0);
    EXPECT_EQ(k2[1], 88.0);
    EXPECT_EQ(k2[2], 0.0);

    // Upper triangular u = [[2, 1], [0, 4]].
    V u = {2, 0, 1, 4};
    V b = {1, 1};
    rtrmm('L', 'U', 'N', 'N', 2, 1, 1.0, u.data(), 2, b.data(), 2);
    expect_near(b, {3, 4}, "u b");
    rtrsm('L', 'U', 'N', 'N', 2, 1, 1.0, u.data(), 2, b.data(), 2);
    expect_near(b, {1, 1}, "u \\ (u b)");
    // Forward substitution with u' = [[2, 0], [1, 4]]: 1 / 2 = 0.5, then (1 - 0.5) / 4 = 0.125.
    rtrsm('L', 'U', 'T', 'N', 2, 1, 1.0, u.data(), 2, b.data(), 2);
    expect_near(b, {0.5, 0.125}, "u' \\ b");
}

TEST(BlasLapack, SolvesReportStatusWithoutRaising)
{
    V a = {4, 2, 2, 3}, b = {2, 1};
    // The start value is neither success nor an expected status, so a wrapper that never wrote
    // info would fail.
    int info = -99;
    rposv('L', 2, 1, a.data(), 2, b.data(), 2, info);
    EXPECT_EQ(info, 0);
    expect_near(b, {0.5, 0}, "posv");
    V bad = {1, 2, 2, 1}, rhs = {1, 1};
    rposv('U', 2, 1, bad.data(), 2, rhs.data(), 2, info);
    // The leading minor of order 2 is 1 - 4 = -3, so the factorisation stops there and info gives
    // that order.
    EXPECT_EQ(info, 2);
    V f = {4, 2, 2, 3};
    rpotrf('U', 2, f.data(), 2, info);
    EXPECT_EQ(info, 0);
    // f[1] is left out because the 'U' factorisation does not write below the diagonal.
    expect_near({f[0], f[2], f[3]}, {2, 1, std::sqrt(2.0)}, "potrf");
    // The zero in the first pivot position forces a row interchange.
    V g = {0, 1, 1, 0}, gb = {2, 3};
    std::vector<int> ipiv(2, 0);
    rgesv(2, 1, g.data(), 2, ipiv.data(), gb.data(), 2, info);
    EXPECT_EQ(info, 0);
    expect_near(gb, {3, 2}, "gesv");
}

TEST(BlasLapack, DecompositionDrivers)
{
    int info = -99;
    V a = {2, 1, 1, 2}, w(2), work(100), iwork_d(100);
    std::vector<int> iwork(100);
    rsyevd('V', 'U', 2, a.data(), 2, w.data(), work.data(), 100, iwork.data(), 100, &info);
    EXPECT_EQ(info, 0);
    // Eigenvalues come in ascending order, whereas the singular values below come in descending
    // order.
    expect_near(w, {1, 3}, "syevd");

    // diag(3, 2) padded below with a zero row: singular values 3, 2.
    V x = {3, 0, 0, 0, 2, 0}, s(2), u(6), vt(4);
    rgesvd('S', 'S', 3, 2, x.data(), 3, s.data(), u.data(), 3, vt.data(), 2, work.data(), 100,
           &info);
    EXPECT_EQ(info, 0);
    expect_near(s, {3, 2}, "gesvd");
    // A fresh copy is needed because rgesvd overwrites its input matrix.
    V x2 = {3, 0, 0, 0, 2, 0}, s2(2);
    // The divide and conquer driver needs 8 * min(3, 2) = 16 integers of workspace.
    std::vector<int> iw(16);
    rgesdd('S', 3, 2, x2.data(), 3, s2.data(), u.data(), 3, vt.data(), 2, work.data(), 100,
           iw.data(), &info);
    EXPECT_EQ(info, 0);
    expect_near(s2, {3, 2}, "gesdd");
}
