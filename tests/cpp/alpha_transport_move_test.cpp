// The transport move of (alpha, tau): applied to exact draws from the
// posterior of (beta, tau, alpha) given sig2 it leaves their law as it is.
// The exact draws come from the prior by rejection with the likelihood
// (weak data, so that many are accepted); each is then moved, and the
// moved and the original draws must have the same means of alpha, ln tau
// and ln|beta_j| (paired differences, within 5 standard errors), while
// most draws move. The design splits the coefficients: some draws carry
// large coefficients, which the move keeps, and small ones, which it
// transports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "matrix/block.h"
#include "paired_moves.h"
#include "seeded.h"
#include "sampler/alpha_transport_move.h"

using F = Frame<double>;
using V = std::vector<double>;

namespace {

const uint32_t kN = 4, kP = 3;
const double kSig2 = 1.0;
const AlphaTauPrior kPrior{2.0, 2.0, 2.0, 2.0};
const TransportMoveSettings kSettings{3, 0.5, 1.0};
const int kDraws = 20000;

struct Draw {
    double alpha, tau;
    V beta;
};

// A posterior draw given sig2 by rejection from the prior; tau_held > 0
// holds tau.
Draw exact_draw(const V& x, const V& y, double tau_held, RNG& r)
{
    for (;;) {
        Draw d{r.Rf_beta(kPrior.alpha_a, kPrior.alpha_b), tau_held, V(kP)};
        if (!(tau_held > 0.0))
            d.tau = std::pow(r.gamma_rate(kPrior.nu_shape, kPrior.nu_rate), -1.0 / d.alpha);
        for (uint32_t j = 0; j < kP; ++j) {
            const double W = r.gamma_rate(1.0 / d.alpha, 1.0);
            d.beta[j] = (r.unif() < 0.5 ? -1.0 : 1.0) * d.tau * std::pow(W, 1.0 / d.alpha);
        }
        if (std::log(r.unif()) < -residual_ss(x, y, d.beta) / (2.0 * kSig2)) return d;
    }
}

}

TEST(AlphaTransportMove, LeavesThePosteriorGivenSig2Invariant)
{
    // Columns of norm about 1.4 and 0.7: split points at 0.7 and 1.4.
    V x = {0.9, -0.6, 0.7, 0.5, 0.3, 0.4, -0.2, 0.45, -0.5, 0.8, 0.6, -0.7};
    V y = {0.4, -0.3, 0.5, 0.2};
    const F X(x.data(), kN, kP), Y(y.data(), kN);
    const Block<double> inverse_norms = inverse_column_norms(X);
    for (double tau_held : {0.0, 0.8}) {
        const TransportData data{X, Y, inverse_norms, kPrior, tau_held > 0.0};
        std::vector<V> diffs(2 + kP, V(kDraws));
        int moved = 0, large = 0;
        seeded(31, [&](RNG& r) {
            for (int k = 0; k < kDraws; ++k) {
                Draw d = exact_draw(x, y, tau_held, r);
                V beta = d.beta;
                const AlphaTau m = alpha_transport_move(F(beta.data(), kP), d.alpha, d.tau, kSig2,
                                                        data, kSettings, r);
                moved += m.alpha != d.alpha;
                for (uint32_t j = 0; j < kP; ++j)
                    large += std::fabs(d.beta[j]) >= std::sqrt(kSig2) * inverse_norms(j);
                diffs[0][k] = m.alpha - d.alpha;
                diffs[1][k] = std::log(m.tau) - std::log(d.tau);
                for (uint32_t j = 0; j < kP; ++j)
                    diffs[2 + j][k] = std::log(std::fabs(beta[j])) - std::log(std::fabs(d.beta[j]));
            }
        });
        const std::string what = tau_held > 0.0 ? "tau held" : "tau sampled";
        EXPECT_GT(moved, kDraws / 3) << what;
        EXPECT_GT(large, kDraws / 10) << what;
        EXPECT_LT(large, 2 * kDraws) << what;
        const char* names[] = {"alpha", "ln tau", "ln|beta_1|", "ln|beta_2|", "ln|beta_3|"};
        for (size_t q = 0; q < diffs.size(); ++q) {
            const PairedMean m = paired_mean(diffs[q]);
            if (q == 1 && tau_held > 0.0) {
                EXPECT_EQ(m.mean, 0.0) << what;
                continue;
            }
            EXPECT_TRUE(m.near_zero())
                << what << ", " << names[q] << ": mean change " << m.mean << ", se " << m.se;
        }
    }
}

// A coefficient of exactly zero leaves the state as it is, without a draw.
TEST(AlphaTransportMove, AZeroCoefficientLeavesTheStateAsItIs)
{
    V x = {0.9, -0.6, 0.7, 0.5, 0.3, 0.4, -0.2, 0.45, -0.5, 0.8, 0.6, -0.7};
    V y = {0.4, -0.3, 0.5, 0.2};
    const F X(x.data(), kN, kP), Y(y.data(), kN);
    const Block<double> inverse_norms = inverse_column_norms(X);
    const TransportData data{X, Y, inverse_norms, kPrior, false};
    V beta = {0.3, 0.0, -0.1};
    AlphaTau out{};
    seeded(9, [&](RNG& r) {
        out = alpha_transport_move(F(beta.data(), kP), 0.4, 0.5, kSig2, data, kSettings, r);
    });
    EXPECT_EQ(out.alpha, 0.4);
    EXPECT_EQ(out.tau, 0.5);
    EXPECT_EQ(beta, (V{0.3, 0.0, -0.1}));
    EXPECT_TRUE(stream_untouched(9));
}
