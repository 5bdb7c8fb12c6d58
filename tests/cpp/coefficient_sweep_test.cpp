// The sweep of the coefficients with their mixing variables integrated
// out: applied to exact draws from the posterior of beta given (tau, alpha,
// sig2) it leaves their law as it is. The exact draws come from the bridge
// prior by rejection with the likelihood; each is swept once, and the
// swept and the original draws must have the same means of beta_j and
// |beta_j| (paired differences, within 5 standard errors), while most
// coefficients move. One coefficient is near the spike at zero, one pinned
// by the data, one in between; a prior without its exponent (a Gaussian
// factor alone) or a proposal about the wrong mean shifts them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "matrix/block.h"
#include "paired_moves.h"
#include "sampler/coefficient_sweep.h"
#include "seeded.h"

using F = Frame<double>;
using V = std::vector<double>;

namespace {

const uint32_t kN = 4, kP = 3;
const int kDraws = 20000;

struct Design {
    V x = {0.9, -0.6, 0.7, 0.5, 0.3, 0.4, -0.2, 0.45, -0.5, 0.8, 0.6, -0.7};
    V y = {1.2, -0.9, 1.1, 0.6};
    F X{x.data(), kN, kP}, Y{y.data(), kN};
    Block<double> norms = column_square_norms(X);
};

V exact_draw(const V& x, const V& y, double tau, double alpha, double sig2, RNG& r)
{
    for (;;) {
        V beta(kP);
        for (uint32_t j = 0; j < kP; ++j) {
            const double W = r.gamma_rate(1.0 / alpha, 1.0);
            beta[j] = (r.unif() < 0.5 ? -1.0 : 1.0) * tau * std::pow(W, 1.0 / alpha);
        }
        if (std::log(r.unif()) < -residual_ss(x, y, beta) / (2.0 * sig2)) return beta;
    }
}

}

TEST(CoefficientSweep, LeavesThePosteriorGivenTheScalesInvariant)
{
    Design d;
    struct Case {
        double tau, alpha, sig2;
    };
    for (const Case c : {Case{0.6, 0.5, 0.5}, Case{1.5, 0.9, 1.0}}) {
        std::vector<V> diffs(2 * kP, V(kDraws));
        uint64_t moved = 0;
        seeded(41, [&](RNG& r) {
            for (int k = 0; k < kDraws; ++k) {
                const V before = exact_draw(d.x, d.y, c.tau, c.alpha, c.sig2, r);
                V beta = before;
                moved += marginal_coefficient_sweep(F(beta.data(), kP), d.X, d.Y, d.norms, c.tau,
                                                    c.alpha, c.sig2, r);
                for (uint32_t j = 0; j < kP; ++j) {
                    diffs[j][k] = beta[j] - before[j];
                    diffs[kP + j][k] = std::fabs(beta[j]) - std::fabs(before[j]);
                }
            }
        });
        EXPECT_GT(moved, uint64_t(kDraws) * kP / 4) << "alpha " << c.alpha;
        for (size_t q = 0; q < diffs.size(); ++q) {
            const PairedMean m = paired_mean(diffs[q]);
            EXPECT_TRUE(m.near_zero())
                << "alpha " << c.alpha << ", " << (q < kP ? "beta_" : "|beta|_") << q % kP + 1
                << ": mean change " << m.mean << ", se " << m.se;
        }
    }
}

// A tau or sig2 that is not positive leaves the coefficients as they are.
TEST(CoefficientSweep, NoScaleNoMove)
{
    Design d;
    for (double tau : {0.0, 1.0}) {
        const double sig2 = tau > 0.0 ? 0.0 : 1.0;
        V beta = {0.3, -0.2, 0.1};
        seeded(9, [&](RNG& r) {
            EXPECT_EQ(marginal_coefficient_sweep(F(beta.data(), kP), d.X, d.Y, d.norms, tau, 0.5, sig2, r),
                      0u);
        });
        EXPECT_EQ(beta, (V{0.3, -0.2, 0.1}));
        EXPECT_TRUE(stream_untouched(9));
    }
}
