// The coefficient draws within the boxes: the rotated sweep against the
// naive arithmetic it replaces, the sweep counts, and the distribution of
// every sampler against the truncated normal integrated in R.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/random_state.h"
#include "model/bridge_regression.h"
#include "model/rotated_box_sweep.h"
#include "r_session.h"
#include "r_vector.h"
#include "raised.h"
#include "seeded.h"
#include "rng/rng.h"

using F = Frame<double>;
using B = Block<double>;
using V = std::vector<double>;

namespace {
F view(V& v) { return F(v.data(), static_cast<uint32_t>(v.size())); }


// The rotated sweep as first written: for every pair (i, j) the part of
// beta_j that z_i does not supply is recomputed from the current z, O(P^3).
void naive_sweep(V& beta, const BridgeRegression& m, const V& bounds, double sig2, RNG& r)
{
    const uint32_t P = m.P;
    V z(P, 0.0);
    for (uint32_t i = 0; i < P; ++i)
        for (uint32_t k = 0; k < P; ++k) z[i] += m.tV(i, k) * beta[k];
    for (uint32_t i = 0; i < P; ++i) {
        double L = -1.7976931348623157e308, R = 1.7976931348623157e308;
        for (uint32_t j = 0; j < P; ++j) {
            double c = m.tV(i, j), v = 0;
            for (uint32_t k = 0; k < P; ++k) v += m.tV(k, j) * z[k];
            v -= c * z[i];
            double lo = c > 0 ? -(v + bounds[j]) / std::fabs(c) : (v - bounds[j]) / std::fabs(c);
            double hi = c > 0 ? (bounds[j] - v) / std::fabs(c) : (v + bounds[j]) / std::fabs(c);
            L = L > lo ? L : lo;
            R = R < hi ? R : hi;
        }
        double d = m.d(i);
        z[i] = d > 1e-16 ? r.tnorm(L, R, m.a(i) / (d * d), std::sqrt(sig2) / d) : r.flat(L, R);
    }
    for (uint32_t j = 0; j < P; ++j) {
        beta[j] = 0;
        for (uint32_t k = 0; k < P; ++k) beta[j] += m.tV(k, j) * z[k];
    }
}

struct Design {
    const char* what;
    uint32_t N, P;
    V x, y;
};

// A deterministic correlated design: column j mixes a common factor in.
Design correlated(uint32_t N, uint32_t P)
{
    Design d{"correlated", N, P, V(N * P), V(N)};
    for (uint32_t i = 0; i < N; ++i) {
        double common = std::sin(1.3 * i + 0.4);
        for (uint32_t j = 0; j < P; ++j)
            d.x[i + j * N] = 0.7 * common + std::cos(0.9 * i * (j + 1) + j);
        d.y[i] = 0.5 * d.x[i] - 0.3 * d.x[i + (P - 1) * N] + 0.2 * std::cos(2.1 * i);
    }
    return d;
}

// Two orthogonal columns of different lengths: tV has exact zeros, where a
// coefficient constrains nothing.
Design orthogonal_columns()
{
    Design d{"orthogonal", 6, 2, V(12), V(6)};
    const double a[6] = {1, 1, 1, -1, -1, -1}, b[6] = {1, -1, 0, 1, -1, 0};
    for (uint32_t i = 0; i < 6; ++i) {
        d.x[i] = a[i];
        d.x[i + 6] = 2 * b[i];
        d.y[i] = 0.4 * a[i] - 0.3 * b[i] + 0.1 * std::cos(2.1 * i);
    }
    return d;
}
}

TEST(CoefficientDraws, RotatedSweepMatchesTheNaiveArithmetic)
{
    for (Design d : {correlated(12, 6), correlated(3, 5)}) {
        BridgeRegression m(F(d.x.data(), d.N, d.P), F(d.y.data(), d.N));
        take_console();
        V bounds(d.P), start(d.P);
        for (uint32_t j = 0; j < d.P; ++j) {
            bounds[j] = 0.4 + 0.15 * j;
            start[j] = 0.1 * (j % 3) - 0.1;
        }
        for (int sweep = 0; sweep < 3; ++sweep) {
            V fast = start, naive = start;
            int seed = 100 + sweep;
            int P = static_cast<int>(d.P);
            double sig2 = 0.3 + sweep;
            seeded(seed, [&](RNG& r) {
                BridgeRegression::rtnorm_gibbs(fast.data(), m.a.data, m.tV.data, m.d.data,
                                               bounds.data(), &sig2, &P, r);
            });
            seeded(seed, [&](RNG& r) { naive_sweep(naive, m, bounds, sig2, r); });
            for (uint32_t j = 0; j < d.P; ++j) {
                EXPECT_NEAR(fast[j], naive[j], 1e-12) << "N " << d.N << " sweep " << sweep;
                EXPECT_LT(std::fabs(fast[j]), bounds[j] * (1 + 1e-12)) << "inside the box";
            }
            start = fast;
        }
    }
}

TEST(CoefficientDraws, SweepCountsAndCopies)
{
    Design d = correlated(10, 4);
    BridgeRegression m(F(d.x.data(), d.N, d.P), F(d.y.data(), d.N));
    take_console();
    V u = {0.5, 0.3, 0.1, 0.6}, omega = {1.0, 1.2, 0.8, 2.0}, prev = {0.1, -0.2, 0.05, 0.3};
    const double sig2 = 0.8, tau = 0.9, alpha = 0.6;
    V bounds(4);
    for (int j = 0; j < 4; ++j) bounds[j] = (1 - u[j]) * std::pow(omega[j], 1 / alpha) * tau;

    // niter < 0 is one sweep; niter = 2 three sweeps of the same kind.
    V neg(4), zero(4), three(4);
    seeded(7, [&](RNG& r) { m.sample_beta(view(neg), view(prev), view(u), view(omega), sig2, tau, alpha, r, -3, true); });
    seeded(7, [&](RNG& r) { m.sample_beta(view(zero), view(prev), view(u), view(omega), sig2, tau, alpha, r, 0, false); });
    EXPECT_EQ(neg, zero);
    seeded(8, [&](RNG& r) { m.sample_beta(view(three), view(prev), view(u), view(omega), sig2, tau, alpha, r, 2, false); });
    V manual = prev;
    seeded(8, [&](RNG& r) {
        for (int k = 0; k < 3; ++k) m.rtnorm_gibbs_wrapper(view(manual), sig2, view(bounds), r);
    });
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(three[j], manual[j], 1e-13);

    // The orthogonal form: niter = -1 makes no sweep and no draw.
    V same(4);
    seeded(9, [&](RNG& r) { m.sample_beta_ortho(view(same), view(prev), view(u), view(omega), sig2, tau, alpha, r, -1); });
    EXPECT_EQ(same, prev);
    const double next = r_number("runif(1)");
    EXPECT_DOUBLE_EQ(next, r_number("{set.seed(9); runif(1)}"));

    // In place (the burn-in passes one slot twice): nothing is copied or printed.
    V inplace = prev, apart(4);
    seeded(10, [&](RNG& r) { m.sample_beta(view(inplace), view(inplace), view(u), view(omega), sig2, tau, alpha, r, 1, false); });
    seeded(10, [&](RNG& r) { m.sample_beta(view(apart), view(prev), view(u), view(omega), sig2, tau, alpha, r, 1, false); });
    EXPECT_EQ(inplace, apart);
    inplace = prev;
    seeded(11, [&](RNG& r) { m.sample_beta_ortho(view(inplace), view(inplace), view(u), view(omega), sig2, tau, alpha, r, 0); });
    seeded(11, [&](RNG& r) { m.sample_beta_ortho(view(apart), view(prev), view(u), view(omega), sig2, tau, alpha, r, 0); });
    EXPECT_EQ(inplace, apart);
    EXPECT_EQ(take_console(), "");

    // Empty operands of the rotated sweep are refused before any draw.
    F none;
    EXPECT_EQ(raised([&] { RNG r; m.rtnorm_gibbs_wrapper(view(prev), sig2, none, r); }), kIndex);
    EXPECT_EQ(raised([&] { RNG r; m.rtnorm_gibbs_wrapper(none, sig2, view(bounds), r); }), kIndex);
}

TEST(CoefficientDraws, SingleCoefficientCoordinateDraw)
{
    // P = 1 has no off-diagonal row: the coefficient is drawn from
    // N(Xy / XX, sig2 / XX) truncated to its box.
    V x = {1, 2, -1, 0.5}, y = {0.4, 1.5, -0.2, 0.9};
    BridgeRegression m(F(x.data(), 4, 1), F(y.data(), 4));
    take_console();
    V u = {0.3}, omega = {1.5};
    const double sig2 = 0.6, tau = 0.5, alpha = 0.5;
    const double b = 0.7 * 1.5 * 1.5 * 0.5;
    const int n = 20000;
    V draws(n);
    seeded(12, [&](RNG& r) {
        V beta = {0.0};
        for (int i = 0; i < n; ++i) {
            m.sample_beta_ortho(view(beta), view(beta), view(u), view(omega), sig2, tau, alpha, r, 0);
            draws[i] = beta[0];
        }
    });
    EXPECT_EQ(take_console(), "");
    r_assign("draws", draws);
    char code[400];
    std::snprintf(code, sizeof code,
                  "{m <- sum(c(1, 2, -1, 0.5) * c(0.4, 1.5, -0.2, 0.9)) / 6.25; s <- sqrt(0.6 / 6.25); b <- %.17g;"
                  " ks.test(draws, function(q) (pnorm(pmin(pmax(q, -b), b), m, s) - pnorm(-b, m, s)) /"
                  " (pnorm(b, m, s) - pnorm(-b, m, s)))$p.value}",
                  b);
    EXPECT_GT(r_number(code), 1e-4);
}

TEST(CoefficientDraws, AnEmptyBoxIsReported)
{
    V x = {1, 0, 0, 1}, y = {1, 1};
    BridgeRegression m(F(x.data(), 2, 2), F(y.data(), 2));
    take_console();
    V u = {1.5, 0.5}, omega = {1, 1}, beta = {0, 0}, prev = {0, 0};
    seeded(13, [&](RNG& r) { m.sample_beta_ortho(view(beta), view(prev), view(u), view(omega), 1, 1, 0.5, r, 0); });
    std::string console = take_console();
    // A negative half-width: tnorm reports its parameters and returns the
    // midpoint, which lies outside the box.
    EXPECT_NE(console.find("RNG::tnorm: parameter problem.\n"), std::string::npos) << console;
    EXPECT_NE(console.find("b(j) problem: b(j): -0.5, beta(j): 0\n"), std::string::npos) << console;
    EXPECT_EQ(beta[0], 0.0);
}

// Every sampler, run as a Gibbs chain with the box held fixed, must have
// the normal linear model truncated to the box as its stationary law. Its
// means are integrated on a fine grid in R.
TEST(CoefficientDraws, SweepsSampleTheTruncatedNormal)
{
    struct Case {
        const char* what;
        Design design;
        std::function<void(BridgeRegression&, V&, V&, RNG&)> sweep;
    };
    const double sig2 = 0.5, tau = 1.0, alpha = 1.0;
    V u = {0.2, 0.4}, omega = {1.0, 1.0};
    V bounds = {0.8, 0.6};
    Design full = correlated(6, 2), short_design = correlated(1, 2);
    const auto fast_rotated = [&](BridgeRegression& m, V& beta, V& b, RNG& r) {
        RotatedBoxSweep(m).run(view(beta), view(b), sig2, r);
    };
    const std::vector<Case> cases = {
        {"rotated", full,
         [&](BridgeRegression& m, V& beta, V&, RNG& r) {
             m.sample_beta(view(beta), view(beta), view(u), view(omega), sig2, tau, alpha, r, 0, false);
         }},
        {"rotated, N < P", short_design,
         [&](BridgeRegression& m, V& beta, V&, RNG& r) {
             m.sample_beta(view(beta), view(beta), view(u), view(omega), sig2, tau, alpha, r, 0, false);
         }},
        {"coordinate", full,
         [&](BridgeRegression& m, V& beta, V&, RNG& r) {
             m.sample_beta_ortho(view(beta), view(beta), view(u), view(omega), sig2, tau, alpha, r, 0);
         }},
        {"square root", full,
         [&](BridgeRegression& m, V& beta, V& b, RNG& r) {
             m.rtnorm_gibbs(view(beta), m.bhat, F(), sig2, view(b), r);
         }},
        {"rotated, fast kernel", full, fast_rotated},
        {"rotated, fast kernel, orthogonal columns", orthogonal_columns(), fast_rotated},
    };
    int seed = 20;
    for (const Case& c : cases) {
        Design d = c.design;
        BridgeRegression m(F(d.x.data(), d.N, d.P), F(d.y.data(), d.N));
        take_console();
        const int n = 100000;
        V b0(n), b1(n), beta = {0.0, 0.0}, b = bounds;
        // The coordinate and rotated forms take the box from u and omega.
        for (int j = 0; j < 2; ++j) b[j] = (1 - u[j]) * omega[j] * tau;
        seeded(++seed, [&](RNG& r) {
            for (int i = 0; i < n; ++i) {
                c.sweep(m, beta, b, r);
                b0[i] = beta[0];
                b1[i] = beta[1];
            }
        });
        r_assign("x", d.x);
        r_assign("y", d.y);
        r_assign("b0", b0);
        r_assign("b1", b1);
        char code[700];
        std::snprintf(code, sizeof code,
                      "{X <- matrix(x, %u, 2); h <- 1 / 1000; g0 <- seq(-0.8 + h * 0.8, 0.8, by = 2 * h * 0.8);"
                      " g1 <- seq(-0.6 + h * 0.6, 0.6, by = 2 * h * 0.6); G <- as.matrix(expand.grid(g0, g1));"
                      " w <- exp(-colSums((y - X %%*%% t(G))^2) / (2 * 0.5)); w <- w / sum(w);"
                      " truth <<- c(sum(w * G[, 1]), sum(w * G[, 2])); 0}",
                      d.N);
        ASSERT_EQ(r_number(code), 0);
        for (int j = 0; j < 2; ++j) {
            std::string v = j == 0 ? "b0" : "b1";
            double mean = r_number("mean(" + v + ")");
            double se = r_number("sd(" + v + ") / sqrt(coda::effectiveSize(" + v + "))");
            double truth = r_number("truth[" + std::to_string(j + 1) + "]");
            EXPECT_LT(std::fabs(mean - truth), 5 * se)
                << c.what << " beta_" << j << ": " << mean << " vs " << truth << " se " << se;
        }
    }
}

// The fast rotated sweep against the model's on six correlated
// coefficients in boxes tight enough that several constraints bind on
// every coordinate: the same stationary means, within five standard errors
// of their difference.
TEST(CoefficientDraws, FastRotatedSweepSamplesAsTheModelsSweep)
{
    Design d = correlated(12, 6);
    BridgeRegression m(F(d.x.data(), d.N, d.P), F(d.y.data(), d.N));
    take_console();
    const double sig2 = 0.3;
    V bounds = {0.5, 0.2, 0.4, 0.15, 0.3, 0.25};
    const int n = 40000;
    RotatedBoxSweep fast(m);
    const std::vector<std::function<void(V&, RNG&)>> sweeps = {
        [&](V& beta, RNG& r) { m.rtnorm_gibbs_wrapper(view(beta), sig2, view(bounds), r); },
        [&](V& beta, RNG& r) { fast.run(view(beta), view(bounds), sig2, r); }};
    std::vector<V> means(2), ses(2);
    for (size_t k = 0; k < 2; ++k) {
        std::vector<V> draws(d.P, V(n));
        V beta(d.P, 0.0);
        seeded(40 + static_cast<int>(k), [&](RNG& r) {
            for (int i = 0; i < n; ++i) {
                sweeps[k](beta, r);
                for (uint32_t j = 0; j < d.P; ++j) {
                    ASSERT_LT(std::fabs(beta[j]), bounds[j]) << k << ", " << j;
                    draws[j][i] = beta[j];
                }
            }
        });
        for (uint32_t j = 0; j < d.P; ++j) {
            r_assign("b", draws[j]);
            means[k].push_back(r_number("mean(b)"));
            ses[k].push_back(r_number("sd(b) / sqrt(coda::effectiveSize(b))"));
        }
    }
    for (uint32_t j = 0; j < d.P; ++j) {
        const double se = std::sqrt(ses[0][j] * ses[0][j] + ses[1][j] * ses[1][j]);
        EXPECT_LT(std::fabs(means[0][j] - means[1][j]), 5 * se)
            << "beta_" << j << ": " << means[0][j] << " vs " << means[1][j] << " se " << se;
    }
}
