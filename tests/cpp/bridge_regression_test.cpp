// BridgeRegression: construction, the precomputed members, least squares,
// the residual sum of squares and the square roots computed on first use.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/bridge_regression.h"
#include "r_session.h"
#include "raised.h"
#include "r_vector.h"
#include "random_data.h"
#include "seeded.h"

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
// and X = U diag(d) tV seen through X'X and X'y. The square roots are left
// for the sweep that reads them.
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
    EXPECT_EQ(m.RA.size(), 0u) << what;
    EXPECT_EQ(m.RAi.size(), 0u) << what;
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

namespace {
// A design of N x P standard normal entries from a fixed seed; with
// `spread` below 1 its columns are all close to the first one, which
// makes X'X ill-conditioned (condition number about spread^-2).
V random_design(uint32_t N, uint32_t P, unsigned seed, double spread = 1.0)
{
    V x = normal_values(N * P, seed);
    for (uint32_t j = 1; j < P; ++j)
        for (uint32_t i = 0; i < N; ++i) x[i + j * N] = x[i] + spread * x[i + j * N];
    return x;
}

// y - X b, each element accumulated in long double: the direct form,
// more precise than the double arithmetic under test.
long double direct_rss(const V& x, const V& y, const V& b)
{
    const size_t N = y.size(), P = b.size();
    long double rss = 0;
    for (size_t i = 0; i < N; ++i) {
        long double r = y[i];
        for (size_t j = 0; j < P; ++j) r -= static_cast<long double>(x[i + j * N]) * b[j];
        rss += r * r;
    }
    return rss;
}

// y = X b in long double, rounded once: a response in the range of X.
V fitted(const V& x, const V& b, uint32_t N)
{
    V y(N);
    for (uint32_t i = 0; i < N; ++i) {
        long double s = 0;
        for (size_t j = 0; j < b.size(); ++j) s += static_cast<long double>(x[i + j * N]) * b[j];
        y[i] = static_cast<double>(s);
    }
    return y;
}
}

// The residual sum of squares from the decomposition against the direct
// form: relative agreement where the residual is not tiny (above 1e-12
// |y|^2), agreement relative to |y|^2 where it is, and nothing read from X.
TEST(BridgeRegression, ResidualFromTheDecompositionMatchesTheDirectForm)
{
    struct Case {
        const char* what;
        uint32_t N, P;
        double spread;  // 1: well conditioned; small: nearly collinear columns
        double fit;     // y = fit X b0 + noise e, e standard normal
        double noise;
    };
    const std::vector<Case> cases = {
        {"N > P", 30, 5, 1.0, 0.0, 3.0},
        {"N > P, ill-conditioned (1e-4)", 40, 6, 1e-4, 1.0, 1.0},
        {"N > P, ill-conditioned (1e-7)", 40, 6, 1e-7, 1.0, 1.0},
        // |y|^2 is 1e8 times the residual at the fit: |y|^2 - |U'y|^2 would
        // lose about eight digits of it.
        {"N > P, large y close to the range of X", 50, 4, 1.0, 1e4, 1.0},
        {"N > P, y in the range of X", 25, 4, 1e-3, 1.0, 0.0},
        {"N = P", 7, 7, 1.0, 0.0, 3.0},
        {"N < P", 6, 15, 1.0, 1.0, 0.0},
        {"N < P, ill-conditioned", 8, 20, 1e-5, 1.0, 0.0},
        {"N = 1", 1, 4, 1.0, 1.0, 0.0},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        V x = random_design(c.N, c.P, seed++, c.spread);
        V b0 = normal_values(c.P, seed++, c.fit);
        V y = fitted(x, b0, c.N);
        V e = normal_values(c.N, seed++, c.noise);
        for (uint32_t i = 0; i < c.N; ++i) y[i] += e[i];
        take_console();
        BridgeRegression m(F(x.data(), c.N, c.P), F(y.data(), c.N));
        take_console();
        V bhat(m.bhat.data, m.bhat.data + c.P);
        const std::vector<std::pair<const char*, V>> betas = {
            {"zero", V(c.P, 0.0)},
            {"b0", b0},
            {"random", normal_values(c.P, seed++, 2.0)},
            {"least squares", bhat},
        };
        // The iterations must not need the design: spoil the model's copy.
        m.X.fill(std::nan(""));
        long double yy = 0;
        for (double e : y) yy += static_cast<long double>(e) * e;
        for (const auto& [name, b] : betas) {
            V bv = b;
            const double got = m.residual_ss(F(bv.data(), c.P));
            const double want = static_cast<double>(direct_rss(x, y, b));
            const std::string what = std::string(c.what) + ", beta " + name;
            if (want > 1e-12 * static_cast<double>(yy))
                EXPECT_LT(std::fabs(got - want) / want, 1e-9) << what << ": " << got << " vs " << want;
            else
                EXPECT_LT(std::fabs(got - want), 1e-9 * static_cast<double>(yy))
                    << what << ": " << got << " vs " << want;
        }
    }

    // A coefficient vector that does not fit the design is still refused.
    V x = random_design(5, 3, 99), y = normal_values(5, 98);
    BridgeRegression m(F(x.data(), 5, 3), F(y.data(), 5));
    V b(2, 0.0);
    take_console();
    EXPECT_EQ(raised([&] { m.residual_ss(F(b.data(), 2)); }), kDimension);
    take_console();
}

namespace {
// Square-root sweeps from beta = bhat with boxes too wide to bind,
// `draws` of them in a row; returns every state, P x draws.
B square_root_sweeps(BridgeRegression& m, uint32_t draws, double sig2, int seed)
{
    B beta(m.bhat), bounds(m.P, 1, 1), out(m.P, draws, 1);
    bounds.fill(1e100);
    seeded(seed, [&](RNG& r) {
        for (uint32_t k = 0; k < draws; ++k) {
            m.rtnorm_gibbs(beta, m.bhat, F(), sig2, bounds, r);
            for (uint32_t j = 0; j < m.P; ++j) out(j, k) = beta(j);
        }
    });
    return out;
}
}

// The square roots are computed by the sweep that reads them, on its first
// call; the sweep then draws from the unconstrained posterior
// N(bhat, sig2 (X'X)^-1) when the boxes do not bind, which the mean and
// covariance of many sweeps are checked against.
TEST(BridgeRegression, SquareRootsAreComputedByTheirFirstSweep)
{
    struct Case {
        const char* what;
        uint32_t N, P;
        V x, y;
    };
    const std::vector<Case> cases = {
        {"unit columns", 3, 2, {1, 0, 0, 0, 1, 0}, {1, 2, 3}},
        {"P = 1", 4, 1, {1, 2, -1, 0.5}, {0.3, 1.2, -0.4, 2}},
        {"P = 3", 5, 3, {1, 2, 0, -1, 3, 0.5, 1, 1, 2, -2, 0, 1, 4, 1, -1}, {1, 0, 2, -1, 3}},
        {"N = P", 2, 2, {2, 1, 1, 3}, {1, 1}},
    };
    const uint32_t draws = 20000;
    const double sig2 = 0.7;
    int seed = 5;
    for (const Case& c : cases) {
        BridgeRegression m(F(const_cast<double*>(c.x.data()), c.N, c.P),
                           F(const_cast<double*>(c.y.data()), c.N));
        take_console();
        ASSERT_EQ(m.RA.size(), 0u) << c.what;
        ASSERT_EQ(m.RAi.size(), 0u) << c.what;
        B draws_ = square_root_sweeps(m, draws, sig2, seed++);
        EXPECT_EQ(take_console(), "") << c.what;
        expect_near(product(m.RA, m.RA), m.XX, 1e-10, std::string(c.what) + " RA^2");
        B I("I", c.P);
        expect_near(product(m.RA, m.RAi), I, 1e-10, std::string(c.what) + " RA RAi");

        // Moments of the draws against bhat and sig2 (X'X)^-1 from R.
        r_assign("X", c.x);
        r_eval("X <- matrix(X, " + std::to_string(c.N) + ")");
        V mean(c.P, 0.0);
        for (uint32_t j = 0; j < c.P; ++j) {
            for (uint32_t k = 0; k < draws; ++k) mean[j] += draws_(j, k);
            mean[j] /= draws;
        }
        auto sigma = [&](uint32_t i, uint32_t j) {
            return sig2 * r_number("solve(crossprod(X))[" + std::to_string(i + 1) + ", " +
                                   std::to_string(j + 1) + "]");
        };
        for (uint32_t i = 0; i < c.P; ++i) {
            EXPECT_LT(std::fabs(mean[i] - m.bhat(i)), 5 * std::sqrt(sigma(i, i) / draws))
                << c.what << " mean " << i;
            for (uint32_t j = 0; j <= i; ++j) {
                double s = 0;
                for (uint32_t k = 0; k < draws; ++k)
                    s += (draws_(i, k) - mean[i]) * (draws_(j, k) - mean[j]);
                s /= draws - 1;
                const double se =
                    std::sqrt((sigma(i, i) * sigma(j, j) + sigma(i, j) * sigma(i, j)) / draws);
                EXPECT_LT(std::fabs(s - sigma(i, j)), 5 * se) << c.what << " cov " << i << j;
            }
        }
    }
}
