// BridgeRegression: construction, the precomputed members and least squares.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/bridge_regression.h"
#include "r_session.h"
#include "raised.h"

using F = Frame<double>;
using B = Block<double>;
using V = std::vector<double>;

namespace {
const std::string kSingular =
    "Warning: cannot calculate least squares estimate; X'X is singular.\n"
    "Warning: setting least squares estimate to 0.0.\n";

// c = op(a) b, computed element by element, independent of the library.
B product(const F& a, const F& b, bool transpose_a = false)
{
    const uint32_t n = transpose_a ? a.cols : a.rows, inner = transpose_a ? a.rows : a.cols;
    B c(n, b.cols, 1);
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; j < b.cols; ++j)
            for (uint32_t k = 0; k < inner; ++k)
                c(i, j) += (transpose_a ? a(k, i) : a(i, k)) * b(k, j);
    return c;
}

void expect_near(const F& got, const F& want, double tol, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (uint32_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got(i), want(i), tol) << what << " [" << i << "]";
}

void expect_values(const F& got, const V& want, double tol, const std::string& what)
{
    expect_near(got, F(const_cast<double*>(want.data()), static_cast<uint32_t>(want.size())), tol,
                what);
}

// Checks what holds for every design: X'X, X'y, the leave-one-out rows,
// the square roots, and X = U diag(d) tV seen through X'X and X'y.
void expect_consistent(BridgeRegression& m, const F& X, const F& y, const std::string& what)
{
    const uint32_t P = X.cols;
    ASSERT_EQ(m.P, P) << what;
    expect_near(m.XX, product(X, X, true), 1e-12, what + " XX");
    expect_near(m.Xy, product(X, y, true), 1e-12, what + " Xy");
    if (P > 1) {
        ASSERT_EQ(m.offdiag.rows, 1u) << what;
        ASSERT_EQ(m.offdiag.cols, P - 1) << what;
        ASSERT_EQ(m.offdiag.mats, P) << what;
        for (uint32_t j = 0; j < P; ++j)
            for (uint32_t k = 0, e = 0; k < P; ++k) {
                if (k == j) continue;
                EXPECT_EQ(m.offdiag[j](e++), m.XX(j, k)) << what << " row " << j;
            }
    } else {
        EXPECT_EQ(m.offdiag.size(), 0u) << what;
    }
    ASSERT_EQ(m.tV.rows, P);
    ASSERT_EQ(m.tV.cols, P);
    ASSERT_EQ(m.a.size(), P);
    ASSERT_EQ(m.d.size(), P);
    // X'X = tV' diag(d^2) tV and X'y = tV' a.
    B dtV(m.tV);
    for (uint32_t i = 0; i < P; ++i)
        for (uint32_t j = 0; j < P; ++j) dtV(i, j) *= m.d(i) * m.d(i);
    expect_near(product(m.tV, dtV, true), m.XX, 1e-10, what + " tV'd^2tV");
    expect_near(product(m.tV, m.a, true), m.Xy, 1e-10, what + " tV'a");
    // RA RA = X'X.
    expect_near(product(m.RA, m.RA), m.XX, 1e-10, what + " RA^2");
}
}

TEST(BridgeRegression, UnitColumnsDesign)
{
    V x = {1, 0, 0, 0, 1, 0}, yv = {1, 2, 3};
    F X(x.data(), 3, 2), y(yv.data(), 3);
    take_console();
    BridgeRegression m(X, y);
    EXPECT_EQ(take_console(), "");
    expect_values(m.XX, {1, 0, 0, 1}, 0, "XX");
    expect_values(m.Xy, {1, 2}, 0, "Xy");
    expect_values(m.bhat, {1, 2}, 1e-14, "bhat");
    expect_values(m.RA, {1, 0, 0, 1}, 1e-14, "RA");
    expect_values(m.RAi, {1, 0, 0, 1}, 1e-14, "RAi");
    expect_values(m.offdiag, {0, 0}, 0, "offdiag");
    expect_values(m.d, {1, 1}, 1e-14, "d");
    expect_consistent(m, X, y, "unit columns");
    // The model owns copies: changing the caller's data changes nothing.
    x[0] = 7;
    yv[0] = 7;
    EXPECT_EQ(m.X(0, 0), 1.0);
    EXPECT_EQ(m.y(0), 1.0);
}

TEST(BridgeRegression, SmallDesigns)
{
    struct Case {
        const char* what;
        uint32_t N, P;
        V x, y;
    };
    const std::vector<Case> cases = {
        {"P = 1", 4, 1, {1, 2, -1, 0.5}, {0.3, 1.2, -0.4, 2}},
        {"P = 3", 5, 3, {1, 2, 0, -1, 3, 0.5, 1, 1, 2, -2, 0, 1, 4, 1, -1}, {1, 0, 2, -1, 3}},
        {"N < P", 2, 3, {1, 2, 0, 1, 3, -1}, {1, -2}},
        {"N = P", 2, 2, {2, 1, 1, 3}, {1, 1}},
    };
    for (const Case& c : cases) {
        F X(const_cast<double*>(c.x.data()), c.N, c.P), y(const_cast<double*>(c.y.data()), c.N);
        BridgeRegression m(X, y);
        take_console();
        expect_consistent(m, X, y, c.what);
        if (c.N < c.P) {
            // min(N, P) singular values, then zeros, and a ends in zeros.
            for (uint32_t i = c.N; i < c.P; ++i) {
                EXPECT_EQ(m.d(i), 0.0) << c.what;
                EXPECT_EQ(m.a(i), 0.0) << c.what;
            }
            EXPECT_GT(m.d(c.N - 1), 0.0) << c.what;
        } else {
            // bhat solves the normal equations.
            expect_near(product(m.XX, m.bhat), m.Xy, 1e-10, std::string(c.what) + " bhat");
            // RAi is the inverse of RA.
            B I("I", c.P);
            expect_near(product(m.RA, m.RAi), I, 1e-10, std::string(c.what) + " RA RAi");
        }
        for (uint32_t i = 1; i < m.d.size(); ++i) EXPECT_GE(m.d(i - 1), m.d(i)) << c.what;
    }
}

TEST(BridgeRegression, SingularDesignsFallBackToZeroEstimate)
{
    // A zero column makes X'X singular; construction still completes.
    V x = {1, 2, 3, 0, 0, 0}, yv = {1, 0, 2};
    F X(x.data(), 3, 2), y(yv.data(), 3);
    take_console();
    BridgeRegression m(X, y);
    std::string console = take_console();
    EXPECT_EQ(console.substr(console.size() - kSingular.size()), kSingular);
    EXPECT_NE(console.find("Error in posv: info = 2\n"), std::string::npos) << console;
    EXPECT_NE(console.find("Problem with symsolve: "), std::string::npos) << console;
    expect_values(m.bhat, {0, 0}, 0, "bhat");
    expect_consistent(m, X, y, "zero column");

    // Each call of least_squares repeats the solver's lines and the warnings.
    B again;
    m.least_squares(again);
    EXPECT_EQ(take_console(), console);
    expect_values(again, {0, 0}, 0, "least_squares");
}

TEST(BridgeRegression, NonConformingDataRaise)
{
    V x = {1, 2, 3, 4}, yv = {1, 2, 3};
    take_console();
    std::string what = raised([&] { BridgeRegression m(F(x.data(), 4, 1), F(yv.data(), 3)); });
    EXPECT_EQ(what, kDimension);
    EXPECT_EQ(take_console(),
              "Error: X and y do not conform."
              "c_rows: 1\nc_cols: 1\nopa_rows: 1\nopa_cols: 4\nopb_rows: 3\nopb_cols: 1\n");
}

TEST(BridgeRegression, LeastSquaresReshapesAndDefaultConstructorWarns)
{
    V x = {1, 1, 1, 0, 1, 2}, yv = {1, 2, 4};
    BridgeRegression m(F(x.data(), 3, 2), F(yv.data(), 3));
    B out(2, 3, 2);
    out.fill(9.0);
    m.least_squares(out);
    EXPECT_EQ(out.rows, 2u);
    EXPECT_EQ(out.cols, 1u);
    EXPECT_EQ(out.mats, 1u);
    // Intercept and slope of the line through (0, 1), (1, 2), (2, 4).
    expect_values(out, {5.0 / 6.0, 1.5}, 1e-12, "least squares");

    take_console();
    BridgeRegression empty;
    EXPECT_EQ(take_console(), "Warning: Default constructor called.");
    EXPECT_EQ(empty.P, 0u);
    EXPECT_EQ(empty.XX.size(), 0u);
}
