// symeigen, symsqrt, syminvsqrt and svd.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "linalg/linalg.h"
#include "r_session.h"
#include "raised.h"

using F = Frame<double>;
using B = Block<double>;
using V = std::vector<double>;

namespace {
// m = a b for two column-major matrices held in frames.
B product(const F& a, const F& b)
{
    // The sums build up with +=, so this relies on a new Block starting at zero. The caller must
    // also make a.cols equal b.rows, as nothing here checks it.
    B c(a.rows, b.cols, 1);
    for (uint32_t i = 0; i < a.rows; ++i)
        for (uint32_t j = 0; j < b.cols; ++j)
            for (uint32_t k = 0; k < a.cols; ++k) c(i, j) += a(i, k) * b(k, j);
    return c;
}

// Exact comparison by size and linear index, without a tolerance: a NaN counts as a difference,
// and two shapes with the same number of elements are not told apart.
bool values_equal(const F& a, const F& b)
{
    if (a.size() != b.size()) return false;
    for (uint32_t i = 0; i < a.size(); ++i)
        if (a(i) != b(i)) return false;
    return true;
}

// The values in want are listed column by column. A size mismatch ends only this helper, before
// the loop can run past want, and the calling test carries on.
void expect_matrix(const F& got, const V& want, double tol, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (uint32_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got(i), want[i], tol) << what << " [" << i << "]";
}
}

TEST(Decomposition, SymeigenAscendingUnitVectors)
{
    V a = {2, 1, 1, 2};
    B vec, val;
    EXPECT_EQ(symeigen(vec, val, F(a.data(), 2, 2)), 0);
    expect_matrix(val, {1, 3}, 1e-14, "eigenvalues");
    // An eigenvector is fixed only up to its sign, so the defining equations are checked instead
    // of particular entries.
    for (uint32_t i = 0; i < 2; ++i) {
        // a v = lambda v, |v| = 1
        double av0 = 2 * vec(0, i) + vec(1, i), av1 = vec(0, i) + 2 * vec(1, i);
        EXPECT_NEAR(av0, val(i) * vec(0, i), 1e-14);
        EXPECT_NEAR(av1, val(i) * vec(1, i), 1e-14);
        EXPECT_NEAR(vec(0, i) * vec(0, i) + vec(1, i) * vec(1, i), 1.0, 1e-14);
    }
    // Only the upper triangle is read.
    V upper = {2, 99, 1, 2};
    // Stored by columns, the 99 sits at row 1, column 0, below the diagonal. Mirroring it instead
    // of the 1 would give eigenvalues 2 - 99 = -97 and 2 + 99 = 101.
    B vec2, val2;
    symeigen(vec2, val2, F(upper.data(), 2, 2));
    expect_matrix(val2, {1, 3}, 1e-14, "upper triangle");
}

TEST(Decomposition, SymeigenOfANonSquareFrameChangesNothing)
{
    static double mem[6];
    // Both outputs start with shapes that a 2 x 3 input would not call for, so a resize made
    // before the shape check would show.
    B vec(1, 1, 1), val(4, 1, 1);
    vec(0) = 5;
    EXPECT_EQ(raised([&] { symeigen(vec, val, F(mem, 2, 3)); }), kDimension);
    EXPECT_EQ(vec.rows, 1u);
    EXPECT_EQ(vec(0), 5.0);
    EXPECT_EQ(val.rows, 4u);
    EXPECT_EQ(raised([&] { symeigen(vec, val, F()); }), kIndex);
}

TEST(Decomposition, SymmetricRoots)
{
    V d = {4, 0, 0, 9};
    // Starts larger than the result in every dimension, so the shape checks below show that the
    // output is resized.
    B out(5, 5, 5);
    EXPECT_EQ(symsqrt(out, F(d.data(), 2, 2)), 0);
    expect_matrix(out, {2, 0, 0, 3}, 1e-14, "sqrt diag");
    EXPECT_EQ(out.rows, 2u);
    EXPECT_EQ(out.mats, 1u);
    EXPECT_EQ(syminvsqrt(out, F(d.data(), 2, 2)), 0);
    expect_matrix(out, {0.5, 0, 0, 1.0 / 3}, 1e-14, "inverse sqrt diag");

    // A full matrix: R R = a and Ri a Ri = I.
    V a = {4, 1, 0.5, 1, 3, 0.2, 0.5, 0.2, 2};
    F A(a.data(), 3, 3);
    B r, ri;
    symsqrt(r, A);
    syminvsqrt(ri, A);
    expect_matrix(product(r, r), a, 1e-13, "sqrt squared");
    expect_matrix(product(product(ri, A), ri), {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1e-13, "whitened");
    expect_matrix(product(r, ri), {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1e-13, "sqrt times inverse");
}

TEST(Decomposition, SqrtOfANegativeEigenvalueIsNaNNotAnError)
{
    // The root of -1 is NaN and enters every entry of the result: out(0) is (sqrt(-1) + sqrt(3)) /
    // 2.
    V a = {1, 2, 2, 1};  // eigenvalues -1 and 3
    B out;
    EXPECT_EQ(raised([&] { EXPECT_EQ(symsqrt(out, F(a.data(), 2, 2)), 0); }), "none");
    EXPECT_TRUE(std::isnan(out(0)));
}

TEST(Decomposition, SvdShapes)
{
    struct Case {
        uint32_t m, n;
        char jobz;
        bool pad;
        uint32_t urows, ucols, vtrows, vtcols, slen;
    };
    // With pad, S is expected to have the larger of m and n entries, zeros filling the tail: 3 x 2
    // gives length 3 with S(2) = 0.
    const std::vector<Case> cases = {
        {3, 2, 'S', false, 3, 2, 2, 2, 2},
        {3, 2, 'S', true, 3, 2, 2, 2, 3},
        {3, 2, 'A', false, 3, 3, 2, 2, 2},
        {2, 3, 'S', false, 2, 2, 2, 3, 2},  // N < P
        {2, 3, 'A', false, 2, 2, 3, 3, 2},
        {2, 3, 'A', true, 2, 2, 3, 3, 3},
        {4, 4, 'S', true, 4, 4, 4, 4, 4},
        // Any jobz but 'A' gets the economy shapes; LAPACK gets 'S' for an
        // unknown letter so it never writes past them.
        {4, 2, 'a', false, 4, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        std::string what = std::to_string(c.m) + "x" + std::to_string(c.n) + " " + c.jobz +
                           (c.pad ? " pad" : "");
        B x(c.m, c.n, 1);
        // By the addition formula for sines this matrix has rank 2, so in the 4 x 4 case two
        // singular values are zero up to rounding and their vectors are not unique. The product is
        // therefore checked, not the vectors.
        for (uint32_t i = 0; i < x.size(); ++i) x(i) = std::sin(1.0 + 3.0 * i);
        B keep(x);
        // S starts too long and full of sevens, so the zeros expected in the padded tail must be
        // written by svd itself.
        B U, S(9, 1, 1), Vt;
        S.fill(7.0);
        EXPECT_EQ(svd(U, S, Vt, x, c.jobz, c.pad), 0) << what;
        EXPECT_TRUE(values_equal(x, keep)) << what;
        EXPECT_EQ(U.rows, c.urows) << what;
        EXPECT_EQ(U.cols, c.ucols) << what;
        EXPECT_EQ(Vt.rows, c.vtrows) << what;
        EXPECT_EQ(Vt.cols, c.vtcols) << what;
        EXPECT_EQ(S.rows, c.slen) << what;
        uint32_t mn = std::min(c.m, c.n);
        for (uint32_t i = mn; i < S.rows; ++i) EXPECT_EQ(S(i), 0.0) << what;
        for (uint32_t i = 1; i < mn; ++i) EXPECT_GE(S(i - 1), S(i)) << what;
        // X = U[, 1:mn] diag(S) Vt[1:mn, ]
        B us(c.m, mn, 1), vt(mn, c.n, 1);
        // With 'A', U or Vt can have extra columns or rows that have no singular value, such as
        // the third column of U for 3 x 2; they are left out of the product.
        for (uint32_t j = 0; j < mn; ++j)
            for (uint32_t i = 0; i < c.m; ++i) us(i, j) = U(i, j) * S(j);
        for (uint32_t j = 0; j < c.n; ++j)
            for (uint32_t i = 0; i < mn; ++i) vt(i, j) = Vt(i, j);
        expect_matrix(product(us, vt), keep.storage, 1e-13, what);
    }
}

TEST(Decomposition, SvdOfAnEmptyMatrixRaises)
{
    B U, S, Vt;
    EXPECT_EQ(raised([&] { svd(U, S, Vt, F(), 'S', false); }), kIndex);
}

// LAPACK's bidiagonal QR loops without end on a NaN; both decompositions
// refuse non-finite input as an illegal matrix argument, with NaN outputs.
TEST(Decomposition, NonFiniteInputIsRefusedWithNaNOutputs)
{
    const double nan = std::nan(""), inf = INFINITY;
    for (double bad : {nan, inf, -inf}) {
        V x = {1, 2, 0.5, bad, 3, -1, 2, 4, 0};  // 3 x 3
        F X(x.data(), 3, 3, 1);
        // Empties the console buffer, so that the comparison below sees only the message from svd.
        take_console();
        B U, S, Vt;
        EXPECT_EQ(svd(U, S, Vt, X, 'A', false), -4);
        EXPECT_EQ(take_console(), "problem in svd; info=-4.\n");
        ASSERT_EQ(S.size(), 3u);
        for (uint32_t i = 0; i < S.size(); ++i) EXPECT_TRUE(std::isnan(S(i)));
        for (uint32_t i = 0; i < Vt.size(); ++i) EXPECT_TRUE(std::isnan(Vt(i)));

        // The bad value is placed on both sides of the diagonal: the matrix stays symmetric, and
        // the upper triangle, the part that is read, contains it.
        V a = {2, bad, 0, bad, 2, 0, 0, 0, 1};
        B vecs, evals;
        EXPECT_EQ(symeigen(vecs, evals, F(a.data(), 3, 3, 1)), -4);
        EXPECT_EQ(take_console(), "problem in symeigen; info=-4.\n");
        for (uint32_t i = 0; i < evals.size(); ++i) EXPECT_TRUE(std::isnan(evals(i)));
    }
}
