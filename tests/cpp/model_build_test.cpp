// The lean builds of the model (data read in place, the decomposition from
// X'X or on one working copy, the wide build without P x P matrices) and
// the build from cross-products: each must give the residual sums of
// squares, starting values and EM estimates of the data itself.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "likelihood/gaussian.h"
#include "matrix/block.h"
#include "host/random_state.h"
#include "model/box_coordinate_sweep.h"
#include "model/bridge_regression.h"
#include "r_session.h"
#include "random_data.h"
#include "rng/rng.h"
#include "seeded.h"

using F = Frame<double>;
using B = Block<double>;
using V = std::vector<double>;

namespace {

struct Design {
    uint32_t N, P;
    V x, y;
    F X() { return F(x.data(), N, P); }
    F Y() { return F(y.data(), N); }
};

// Random columns; with `collinear` the last column is the first plus noise
// of that size, which sets the condition number of X.
Design design(uint32_t N, uint32_t P, unsigned seed, double collinear = 0.0)
{
    Design d{N, P, normal_values(N * P, seed), normal_values(N, seed + 1, 0.5)};
    if (collinear > 0.0) {
        V noise = normal_values(N, seed + 2, collinear);
        for (uint32_t i = 0; i < N; ++i) d.x[(P - 1) * N + i] = d.x[i] + noise[i];
    }
    for (uint32_t i = 0; i < N; ++i)
        for (uint32_t j = 0; j < P; ++j) d.y[i] += d.x[j * N + i] * (j % 2 ? 0.5 : -1.0);
    return d;
}

// |y - X b|^2 in long double, element by element.
double direct_rss(const Design& d, const V& b)
{
    long double s = 0;
    for (uint32_t i = 0; i < d.N; ++i) {
        long double e = d.y[i];
        for (uint32_t j = 0; j < d.P; ++j) e -= static_cast<long double>(d.x[j * d.N + i]) * b[j];
        s += e * e;
    }
    return static_cast<double>(s);
}

void expect_rss(BridgeRegression& m, const Design& d, unsigned seed, const std::string& what)
{
    const std::vector<V> betas = {V(d.P, 0.0), normal_values(d.P, seed, 1.0),
                                  normal_values(d.P, seed + 1, 1e-3)};
    for (const V& b : betas) {
        V bv = b;
        const double got = m.residual_ss(F(bv.data(), d.P));
        const double want = direct_rss(d, b);
        EXPECT_LT(std::fabs(got - want), 1e-9 * want) << what << ": " << got << " vs " << want;
    }
}

}

TEST(ModelBuild, LeanBuildsReadTheDataInPlaceAndAgreeWithTheData)
{
    struct Case {
        const char* what;
        uint32_t N, P;
        double collinear;
        ModelBuild build;
        bool repeated_row = false;  // the last row of X repeats the first, with another y
    };
    const Case cases[] = {
        {"tall: from X'X", 400, 6, 0.0, ModelBuild::lean},
        {"tall and ill-conditioned: the SVD instead", 400, 6, 1e-6, ModelBuild::lean},
        {"squarish: the SVD on one copy", 10, 6, 0.0, ModelBuild::lean},
        {"wide: the full SVD", 5, 9, 0.0, ModelBuild::lean},
        {"wide build", 5, 9, 0.0, ModelBuild::wide},
        {"wide build, X X' singular", 6, 9, 0.0, ModelBuild::wide, true},
    };
    unsigned seed = 10;
    for (const Case& c : cases) {
        Design d = design(c.N, c.P, seed, c.collinear);
        seed += 10;
        if (c.repeated_row) {
            for (uint32_t j = 0; j < c.P; ++j) d.x[j * c.N + c.N - 1] = d.x[j * c.N];
            d.y[c.N - 1] = d.y[0] + 1.0;
        }
        take_console();
        BridgeRegression standard(d.X(), d.Y());
        BridgeRegression lean(d.X(), d.Y(), c.build);
        take_console();
        EXPECT_EQ(lean.X.data, d.x.data()) << c.what;
        EXPECT_EQ(lean.y.data, d.y.data()) << c.what;
        EXPECT_EQ(lean.X_copy.size() + lean.y_copy.size(), 0u) << c.what;
        EXPECT_EQ(lean.offdiag.size(), 0u) << c.what;
        EXPECT_EQ(lean.N, double(c.N)) << c.what;
        expect_rss(lean, d, seed, c.what);
        if (c.build != ModelBuild::wide) {
            for (uint32_t i = 0; i < c.P; ++i)
                EXPECT_NEAR(lean.d(i), standard.d(i), 1e-8 * standard.d(0)) << c.what << " d" << i;
        }
        B start_lean, start_standard;
        lean.starting_coefficients(start_lean);
        standard.starting_coefficients(start_standard);
        for (uint32_t j = 0; j < c.P; ++j)
            EXPECT_NEAR(start_lean(j), start_standard(j), 1e-6 * (1 + std::fabs(start_standard(j))))
                << c.what << " start " << j;
        if (c.build == ModelBuild::wide) {
            // nothing of P x P size and no decomposition: O(NP) memory
            EXPECT_EQ(lean.XX.size() + lean.offdiag.size() + lean.bhat.size(), 0u) << c.what;
            EXPECT_EQ(lean.tV.size() + lean.d.size() + lean.c.size(), 0u) << c.what;
            EXPECT_FALSE(lean.rotated_rss) << c.what;
            for (uint32_t j = 0; j < c.P; ++j)
                EXPECT_NEAR(lean.col_ss(j), standard.XX(j, j), 1e-12 * standard.XX(j, j)) << c.what;
        }
    }
}

TEST(ModelBuild, CrossProductsGiveTheModelOfTheRows)
{
    Design d = design(300, 5, 7);
    take_console();
    BridgeRegression rows(d.X(), d.Y(), ModelBuild::lean);
    take_console();
    // The caller's r0: the residual at the least-squares fit.
    const double r0 = rows.residual_ss(rows.bhat);
    BridgeRegression stats(CrossProducts{rows.XX, rows.Xy, 300.0, r0});
    EXPECT_EQ(stats.X.size() + stats.y.size(), 0u);
    EXPECT_EQ(stats.N, 300.0);
    expect_rss(stats, d, 3, "cross-products");
    for (uint32_t j = 0; j < 5; ++j) EXPECT_NEAR(stats.bhat(j), rows.bhat(j), 1e-12);
    // EM with a ceiling that drops coefficients on the way: the Gram
    // matrices of the shrinking active sets come from X'X.
    for (double tau : {0.05, 0.5, 5.0}) {
        B from_rows, from_stats;
        const int w_rows = rows.EM(from_rows, 1.0, tau, 0.5, 1e4, 1e-12, 500, false);
        const int w_stats = stats.EM(from_stats, 1.0, tau, 0.5, 1e4, 1e-12, 500, false);
        EXPECT_EQ(w_rows, w_stats) << tau;
        for (uint32_t j = 0; j < 5; ++j) EXPECT_NEAR(from_stats(j), from_rows(j), 1e-9) << tau;
    }
    // Only the fast coefficient draw needs rows.
    B beta(5, 1, 1), lambda("1", 5);
    {
        RandomState state;
        RNG r;
        try {
            stats.sample_beta_stable_fast(beta, lambda, 0.5, 1.0, 1.0, r);
            ADD_FAILURE() << "the fast draw ran without rows";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "the fast coefficient draw needs the rows of X");
        }
    }
    // Statistics that do not conform are refused.
    V small(4, 1.0);
    EXPECT_THROW(BridgeRegression(CrossProducts{rows.XX, F(small.data(), 4), 300.0, r0}),
                 std::runtime_error);
}

// The coordinate sweep of the triangle mixture at P > N reads X'X and X'y
// in a standard build and the rows with their residual in a wide one: the
// same chain up to rounding, since each truncated-normal draw is continuous
// in its mean (the bounds stay fixed). A zero column takes the flat draw;
// the bounds of some coordinates bind. The scale steps' fit terms and the
// residual sum of squares agree along the way.
TEST(ModelBuild, WideBuildSweepsTheBoxesAsTheStandardBuildDoes)
{
    const uint32_t N = 7, P = 16;
    Design d = design(N, P, 40);
    for (uint32_t i = 0; i < N; ++i) d.x[5 * N + i] = 0.0;
    take_console();
    BridgeRegression standard(d.X(), d.Y());
    BridgeRegression wide(d.X(), d.Y(), ModelBuild::wide);
    take_console();
    B beta_standard, beta_wide;
    standard.starting_coefficients(beta_standard);
    wide.starting_coefficients(beta_wide);
    take_console();  // X'X cannot be solved: both say so
    double scale = 0.0;
    for (uint32_t j = 0; j < P; ++j) {
        EXPECT_NEAR(beta_wide(j), beta_standard(j), 1e-9 * (1 + std::fabs(beta_standard(j)))) << j;
        scale = std::fmax(scale, std::fabs(beta_standard(j)));
    }
    ASSERT_GT(scale, 0.1);  // the minimum-norm start, not zeros
    const V widths = normal_values(P, 41, 1.0);
    B bounds(P, 1, 1);
    for (uint32_t j = 0; j < P; ++j) bounds(j) = scale * (0.2 + std::fabs(widths[j]));
    beta_wide.copy(beta_standard);
    for (int sweep = 0; sweep < 30; ++sweep) {
        const double sig2 = 0.05 * (1 + sweep % 4);
        seeded(100 + sweep, [&](RNG& r) { box_coordinate_sweep(standard, beta_standard, bounds, sig2, r); });
        seeded(100 + sweep, [&](RNG& r) { box_coordinate_sweep(wide, beta_wide, bounds, sig2, r); });
        for (uint32_t j = 0; j < P; ++j)
            ASSERT_NEAR(beta_wide(j), beta_standard(j), 1e-9 * (1 + std::fabs(beta_standard(j))))
                << "sweep " << sweep << " coefficient " << j;
        const double rss = standard.residual_ss(beta_standard);
        EXPECT_NEAR(wide.residual_ss(beta_wide), rss, 1e-9 * (1 + rss)) << sweep;
        const FitTerms fit_standard = GaussianLikelihood(standard).fit_terms(beta_standard, 0.0);
        const FitTerms fit_wide = GaussianLikelihood(wide).fit_terms(beta_wide, 0.0);
        const double q_standard = fit_standard.q, m_standard = fit_standard.m;
        const double q_wide = fit_wide.q, m_wide = fit_wide.m;
        EXPECT_NEAR(q_wide, q_standard, 1e-9 * (1 + q_standard)) << sweep;
        EXPECT_NEAR(m_wide, m_standard, 1e-9 * (1 + std::fabs(m_standard))) << sweep;
    }
    // the boxes bound the draws, and the zero column was drawn flat on its box
    for (uint32_t j = 0; j < P; ++j) EXPECT_LT(std::fabs(beta_wide(j)), bounds(j)) << j;
    EXPECT_NE(beta_wide(5), 0.0);
}
