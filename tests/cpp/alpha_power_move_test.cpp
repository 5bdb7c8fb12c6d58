// The power move of alpha: its density along the orbit against the
// posterior density and the Jacobian of the map written out in full in R,
// and the state it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "r_session.h"
#include "r_vector.h"
#include "random_data.h"
#include "seeded.h"
#include "sampler/alpha_power_move.h"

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
        // integrated out, and the map at g with its log Jacobian.
        r_eval("lpost <- function(b, tau, alpha, held) { "
               "dbeta(alpha, 1.5, 2, log = TRUE) + "
               "(if (held) 0 else dgamma(tau^-alpha, 2, 3, log = TRUE) + log(alpha) - (alpha + 1) * log(tau)) + "
               "sum(log(alpha) - log(2 * tau) - lgamma(1 / alpha) - abs(b / tau)^alpha) - "
               "sum((y - X %*% b)^2) / (2 * 0.8) }");
        r_eval("moved <- function(g, m, held) { c <- exp(g); "
               "b1 <- sign(b) * exp(m + c * (log(abs(b)) - m)); "
               "t1 <- if (held) 0.3 else exp(m + c * (log(0.3) - m)); "
               "J <- length(b) * g + sum(log(abs(b1)) - log(abs(b))) + "
               "(if (held) 0 else g + log(t1) - log(0.3)) - g; "
               "lpost(b1, t1, 0.45 / c, held) + J - lpost(b, 0.3, 0.45, held) }");
    }
};
}

// For tau sampled (pivot 0.2) and tau held (the pivot is ln tau), the
// orbit's log density relative to g = 0 is the change of the full log
// posterior plus the log Jacobian, to rounding.
TEST(AlphaPowerMove, OrbitDensityIsThePosteriorTimesTheJacobian)
{
    Data d;
    const F X(d.x.data(), kN, kP), y(d.y.data(), kN), beta(d.beta.data(), kP);
    for (bool held : {false, true}) {
        const double h0 = log_power_orbit(0.0, beta, kAlpha, kTau, X, y, kSig2, kPivot, kPrior, held);
        for (double g : {-0.3, 0.04, 0.25}) {
            const double h = log_power_orbit(g, beta, kAlpha, kTau, X, y, kSig2, kPivot, kPrior, held);
            const std::string m = held ? "log(0.3)" : "0.2";
            const double want = r_number("moved(" + std::to_string(g) + ", " + m + ", " +
                                         (held ? "TRUE" : "FALSE") + ")");
            EXPECT_NEAR(h - h0, want, 1e-8 * (1.0 + std::fabs(want)))
                << "g " << g << (held ? ", tau held" : ", tau sampled");
        }
        // alpha / c outside (0, 1) is outside the orbit.
        EXPECT_EQ(log_power_orbit(std::log(kAlpha) - 0.01, beta, kAlpha, kTau, X, y, kSig2, kPivot,
                                  kPrior, held),
                  -INFINITY);
    }
}

// A move keeps every |beta_j / tau|^alpha and the signs; with tau held it
// keeps tau; a zero coefficient leaves everything as it was, without a draw.
TEST(AlphaPowerMove, MovesAlongTheOrbit)
{
    Data d;
    const F X(d.x.data(), kN, kP), y(d.y.data(), kN);
    for (bool held : {false, true}) {
        V beta = d.beta;
        AlphaTau out{};
        seeded(8, [&](RNG& r) {
            out = alpha_power_move(F(beta.data(), kP), kAlpha, kTau, X, y, kSig2, kPivot, kPrior,
                                   held, r);
        });
        EXPECT_NE(out.alpha, kAlpha);
        if (held) {
            EXPECT_EQ(out.tau, kTau);
        }
        for (uint32_t j = 0; j < kP; ++j) {
            EXPECT_NEAR(std::pow(std::fabs(beta[j] / out.tau), out.alpha),
                        std::pow(std::fabs(d.beta[j] / kTau), kAlpha), 1e-9)
                << j;
            EXPECT_EQ(std::signbit(beta[j]), std::signbit(d.beta[j])) << j;
        }
    }
    V zero = d.beta;
    zero[3] = 0.0;
    AlphaTau out{};
    seeded(9, [&](RNG& r) {
        out = alpha_power_move(F(zero.data(), kP), kAlpha, kTau, X, y, kSig2, kPivot, kPrior,
                               false, r);
    });
    EXPECT_EQ(out.alpha, kAlpha);
    EXPECT_EQ(out.tau, kTau);
    EXPECT_TRUE(stream_untouched(9));
}
