// The batch of tilted stable variates against the Laplace transform of
// their law, E exp(-s S) = exp(-((h + s)^alpha - h^alpha)), and its mean
// alpha h^(alpha - 1), in each of its regimes: untilted, small tilts (the
// rejection from the untilted law), the double rejection on both of its
// angle envelopes, and the normal limit.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "distribution_check.h"
#include "rng/rng.h"
#include "rng/tilted_stable_batch.h"
#include "seeded.h"

TEST(TiltedStableBatch, DrawsHaveTheLaplaceTransformOfTheTiltedStableLaw)
{
    struct Case {
        const char* name;
        double alpha, h;
    };
    const std::vector<Case> cases = {
        {"untilted", 0.25, 0.0},
        {"untilted, index near 1/2", 0.45, 0.0},
        {"small tilt", 0.25, 1e-3},          // h^alpha = 0.18
        {"small tilt", 0.4, 0.15},           // 0.47
        {"tilt below the switch", 0.3, 3.07},  // 1.40
        {"moderate tilt", 0.25, 16.0},       // 2: gamma < 1
        {"large tilt", 0.45, 50.0},          // 5.8: gamma >= 1
        {"small index, huge h", 0.05, 1e20},  // 10
        {"very large tilt", 0.3, 1e9},       // 500
        {"normal limit", 0.25, 1e50},        // 3e12
    };
    const int n = 20000;
    int seed = 400;
    for (const Case& c : cases) {
        TiltedStableBatch batch(c.alpha);
        RNG r;
        const std::vector<double> xs = draw_sample(++seed, n, [&] { return batch.draw(c.h, r); });
        for (double x : xs) ASSERT_GE(x, 0.0) << c.name;
        // s around the scale of the draws: the transform between ~0.9 and ~0.1.
        const double scale = c.h > 0 ? c.alpha * std::pow(c.h, c.alpha - 1) : 1.0;
        for (double s : {0.1, 1.0, 5.0}) {
            const double at = s / scale;
            const SampleMean lt = sample_mean(xs, [at](double x) { return std::exp(-at * x); });
            const double want = c.h > 0 ? std::exp(-c.h * std::expm1(c.alpha * std::log1p(at / c.h)) *
                                                   std::pow(c.h, c.alpha - 1))
                                        : std::exp(-std::pow(at, c.alpha));
            EXPECT_LT(std::fabs(lt.mean - want), 5 * lt.se + 1e-12)
                << c.name << " at s = " << at << ": " << lt.mean << ", want " << want;
        }
        if (c.h > 0) {
            const double sd = std::sqrt(c.alpha * (1 - c.alpha) * std::pow(c.h, c.alpha - 2));
            const SampleMean m = sample_mean(xs, [](double x) { return x; });
            EXPECT_LT(std::fabs(m.mean - scale), 5 * sd / std::sqrt(double(n)))
                << c.name << ": mean " << m.mean << ", want " << scale;
        }
    }
}

TEST(TiltedStableBatch, IndexOneIsTheConstantOneAndDrawsNothing)
{
    double x = 0;
    seeded(402, [&](RNG& r) {
        TiltedStableBatch batch(1.0);
        x = batch.draw(3.0, r);
    });
    EXPECT_EQ(x, 1.0);
    EXPECT_TRUE(stream_untouched(402));
}

// The early rejection of angles by the table of B only skips work: over
// indices from small to near 1 and tilts through both angle envelopes (and
// up to the normal limit), drawn in one batch as a chain draws them, every
// draw is the one that the exact test of every angle gives.
TEST(TiltedStableBatch, TheAngleBoundLeavesEveryDrawAsTheExactTestMakesIt)
{
    const double tilts[] = {0.0, 1e-3, 2.0, 16.0, 50.0, 1e3, 1e9, 1e20, 1e50};
    int seed = 500;
    for (double alpha : {0.02, 0.08, 0.25, 0.45, 0.9}) {
        std::vector<double> with, without;
        for (const bool bound : {true, false}) {
            std::vector<double>& out = bound ? with : without;
            seeded(seed, [&](RNG& r) {
                TiltedStableBatch batch(alpha, bound);
                for (int i = 0; i < 3000; ++i) out.push_back(batch.draw(tilts[i % 9], r));
            });
        }
        ++seed;
        for (size_t i = 0; i < with.size(); ++i)
            ASSERT_EQ(with[i], without[i]) << "index " << alpha << ", tilt " << tilts[i % 9];
    }
}
