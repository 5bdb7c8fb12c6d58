// The quantile move of alpha: its acceptance ratio against the posterior
// and the Jacobian of the map, both computed in R (the Jacobian by central
// differences of the map itself), the map's inverse, and the state a move
// leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "r_session.h"
#include "r_vector.h"
#include "random_data.h"
#include "seeded.h"
#include "sampler/alpha_quantile_move.h"

using F = Frame<double>;
using V = std::vector<double>;

namespace {
const uint32_t kN = 7, kP = 12;
const double kAlpha = 0.45, kTau = 0.3, kSig2 = 0.8, kPivot = 0.2;
const AlphaTauPrior kPrior{1.5, 2.0, 2.0, 3.0};

struct Data {
    V x = normal_values(kN * kP, 3), y = normal_values(kN, 4, 2.0), beta = normal_values(kP, 5);

    Data()
    {
        r_assign("X", x);
        r_eval("X <- matrix(X, " + std::to_string(kN) + ")");
        r_assign("y", y);
        r_assign("b", beta);
        // The posterior of (beta, tau, alpha) with the latent variables
        // integrated out.
        r_eval("lpost <- function(b, tau, alpha, held) { "
               "dbeta(alpha, 1.5, 2, log = TRUE) + "
               "(if (held) 0 else dgamma(tau^-alpha, 2, 3, log = TRUE) + log(alpha) - (alpha + 1) * log(tau)) + "
               "sum(log(alpha) - log(2 * tau) - lgamma(1 / alpha) - abs(b / tau)^alpha) - "
               "sum((y - X %*% b)^2) / (2 * 0.8) }");
        // The map, written from its definition: the standard score of
        // W = |b / tau|^alpha under Gamma(1 / alpha) by Wilson-Hilferty,
        // the value of that score under Gamma(1 / alpha'), and tau' so that
        // magnitude e^m keeps its place.
        r_eval("wh <- function(W, k, k2) { z <- ((W / k)^(1/3) - 1 + 1 / (9 * k)) * 3 * sqrt(k); "
               "k2 * (1 - 1 / (9 * k2) + z / (3 * sqrt(k2)))^3 }");
        r_eval("qmap <- function(b, tau, alpha, eps, m, held) { a2 <- alpha * exp(eps); "
               "t2 <- if (held) tau else exp(m) / wh(exp(alpha * (m - log(tau))), 1 / alpha, 1 / a2)^(1 / a2); "
               "list(b = sign(b) * t2 * wh(abs(b / tau)^alpha, 1 / alpha, 1 / a2)^(1 / a2), tau = t2, alpha = a2) }");
        // ln ratio: posterior ratio plus the log Jacobian, the map being
        // triangular (each b'_j reads b_j and tau, tau' reads tau).
        r_eval("qratio <- function(eps, m, held) { h <- 1e-6; q <- qmap(b, 0.3, 0.45, eps, m, held); "
               "db <- sapply(seq_along(b), function(j) { e <- replace(numeric(length(b)), j, h * abs(b[j])); "
               "(qmap(b + e, 0.3, 0.45, eps, m, held)$b[j] - qmap(b - e, 0.3, 0.45, eps, m, held)$b[j]) / (2 * e[j]) }); "
               "dt <- if (held) 1 else (qmap(b, 0.3 * (1 + h), 0.45, eps, m, held)$tau - "
               "qmap(b, 0.3 * (1 - h), 0.45, eps, m, held)$tau) / (0.6 * h); "
               "lpost(q$b, q$tau, q$alpha, held) - lpost(b, 0.3, 0.45, held) + sum(log(abs(db))) + log(dt) + eps }");
    }
};
}

// For tau sampled and tau held, and steps down and up, the ratio and the
// moved state agree with R's; alpha' outside (0, 1) is refused.
TEST(AlphaQuantileMove, RatioIsThePosteriorRatioTimesTheJacobian)
{
    Data d;
    const F X(d.x.data(), kN, kP), y(d.y.data(), kN), beta(d.beta.data(), kP);
    V moved(kP);
    for (bool held : {false, true}) {
        for (double eps : {-0.3, 0.04, 0.25}) {
            AlphaTau out{};
            const double got = quantile_move_ratio(eps, beta, kAlpha, kTau, X, y, kSig2, kPivot,
                                                   kPrior, held, F(moved.data(), kP), out);
            const std::string args = std::to_string(eps) + ", 0.2, " + (held ? "TRUE" : "FALSE");
            const double want = r_number("qratio(" + args + ")");
            const std::string what = "eps " + std::to_string(eps) + (held ? ", tau held" : "");
            EXPECT_NEAR(got, want, 1e-5 * (1.0 + std::fabs(want))) << what;
            EXPECT_NEAR(out.alpha, kAlpha * std::exp(eps), 1e-15) << what;
            EXPECT_NEAR(out.tau, r_number("qmap(b, 0.3, 0.45, " + args + ")$tau"), 1e-12 * out.tau)
                << what;
            r_assign("got", moved);
            EXPECT_LT(r_number("max(abs(got / qmap(b, 0.3, 0.45, " + args + ")$b - 1))"), 1e-10)
                << what;
        }
        AlphaTau out{};
        EXPECT_EQ(quantile_move_ratio(std::log(1.0 / kAlpha) + 0.01, beta, kAlpha, kTau, X, y, kSig2,
                                      kPivot, kPrior, held, F(moved.data(), kP), out),
                  -INFINITY);
    }
}

// The move by -eps undoes the move by eps, and the two ratios are opposite:
// the pair is a reversible proposal.
TEST(AlphaQuantileMove, OppositeStepsUndoEachOther)
{
    Data d;
    const F X(d.x.data(), kN, kP), y(d.y.data(), kN), beta(d.beta.data(), kP);
    for (bool held : {false, true}) {
        V there(kP), back(kP);
        AlphaTau a{}, b{};
        const double forth = quantile_move_ratio(0.2, beta, kAlpha, kTau, X, y, kSig2, kPivot,
                                                 kPrior, held, F(there.data(), kP), a);
        const double again = quantile_move_ratio(-0.2, F(there.data(), kP), a.alpha, a.tau, X, y,
                                                 kSig2, kPivot, kPrior, held, F(back.data(), kP), b);
        EXPECT_NEAR(forth + again, 0.0, 1e-9);
        EXPECT_NEAR(b.alpha, kAlpha, 1e-14);
        EXPECT_NEAR(b.tau, kTau, 1e-12);
        for (uint32_t j = 0; j < kP; ++j) EXPECT_NEAR(back[j], d.beta[j], 1e-10 * std::fabs(d.beta[j]));
    }
}

// A zero coefficient leaves the state as it is, without a draw; otherwise
// proposals draw and, over a few, move alpha.
TEST(AlphaQuantileMove, MovesUnlessACoefficientIsZero)
{
    Data d;
    const F X(d.x.data(), kN, kP), y(d.y.data(), kN);
    V beta = d.beta;
    AlphaTau out{};
    seeded(8, [&](RNG& r) {
        out = alpha_quantile_move(F(beta.data(), kP), kAlpha, kTau, X, y, kSig2, kPivot, kPrior,
                                  false, 20, 0.1, r);
    });
    EXPECT_NE(out.alpha, kAlpha);
    EXPECT_NE(beta, d.beta);
    V zero = d.beta;
    zero[3] = 0.0;
    seeded(9, [&](RNG& r) {
        out = alpha_quantile_move(F(zero.data(), kP), kAlpha, kTau, X, y, kSig2, kPivot, kPrior,
                                  false, 20, 0.1, r);
    });
    EXPECT_EQ(out.alpha, kAlpha);
    EXPECT_EQ(out.tau, kTau);
    EXPECT_TRUE(stream_untouched(9));
}
