// Internals of the truncated normal and exponential samplers that no entry
// reaches directly: the optimal proposal rate, the two-argument form's
// texts, the tail sampler, the rejection counter, and the bounds at which
// a rejection loop could never accept.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "distribution_check.h"
#include "host/interrupt.h"
#include "host/poll_probe.h"
#include "host/random_state.h"
#include "r_session.h"
#include "seeded.h"
#include "rng/rejection_count.h"
#include "rng/rng.h"

namespace {
const double inf = std::numeric_limits<double>::infinity();
const double not_a_number = std::numeric_limits<double>::quiet_NaN();
}

TEST(TruncatedNormal, AlphastarSolvesTheOptimalRateEquation)
{
    // The optimal rate of the exponential proposal beyond left is the root
    // of a^2 - left a - 1 = 0, that is a = left + 1/a, at every magnitude.
    RNG r;
    for (double left : {-1e200, -30.0, -1.0, 0.0, 0.5, 3.0, 8.0, 1e6, 1e200}) {
        const double a = r.alphastar(left);
        const double scale = std::max({std::fabs(left), 1.0 / a, 1.0});
        EXPECT_GT(a, 0) << left;
        EXPECT_NEAR(a - left, 1.0 / a, 1e-14 * scale) << left;
    }
    EXPECT_EQ(r.alphastar(0.0), 1.0);
    EXPECT_EQ(r.lowerbound(0.0), 1.0);
    EXPECT_EQ(r.lowerbound(1e200), 1e200);
}

TEST(TruncatedNormal, TwoBoundFormReportsBadParametersAndReturnsTheMidpoint)
{
    struct Case {
        double left, right, expected;
        const char* text;
    };
    const Case cases[] = {
        {1.0, 0.5, 0.75, "Warning: left: 1, right:0.5.\nRNG::tnorm: parameter problem.\n"},
        {not_a_number, 1.0, not_a_number, "Warning: nan sent to RNG::tnorm: left=nan, right=1\nRNG::tnorm: parameter problem.\n"},
        {0.0, not_a_number, not_a_number, "Warning: nan sent to RNG::tnorm: left=0, right=nan\nRNG::tnorm: parameter problem.\n"},
    };
    for (const Case& c : cases) {
        set_seed(2);
        take_console();
        double x;
        {
            RandomState state;
            RNG r;
            x = r.tnorm(c.left, c.right);
        }
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(x)) << c.text;
        else
            EXPECT_EQ(x, c.expected) << c.text;
        EXPECT_EQ(take_console(), c.text);
        EXPECT_TRUE(stream_untouched(2)) << c.text;
    }
}

TEST(TruncatedNormal, EqualBoundsGiveTheBound)
{
    set_seed(3);
    RandomState state;
    RNG r;
    EXPECT_EQ(r.tnorm(1.5, 1.5), 1.5);
    EXPECT_EQ(r.tnorm(-1.5, -1.5), -1.5);
    EXPECT_EQ(r.tnorm(2.0, 2.0, 0.0, -1.0), 2.0);
}

TEST(TruncatedNormal, HopelessBoundsReturnNaNWithoutDrawing)
{
    // Each of these would leave a rejection loop that can never accept.
    expect_nan_without_drawing({
        {"tnorm(NaN)", [](RNG& r) { return r.tnorm(not_a_number); }},
        {"tnorm(+inf)", [](RNG& r) { return r.tnorm(inf); }},
        {"tnorm(1, 0, 0): bound +inf", [](RNG& r) { return r.tnorm(1.0, 0.0, 0.0); }},
        {"tnorm(0, 0, 0): bound NaN", [](RNG& r) { return r.tnorm(0.0, 0.0, 0.0); }},
        {"tnorm(NaN, 0, 1)", [](RNG& r) { return r.tnorm(not_a_number, 0.0, 1.0); }},
        {"tnorm(+inf, +inf)", [](RNG& r) { return r.tnorm(inf, inf); }},
        {"tnorm(-inf, -inf)", [](RNG& r) { return r.tnorm(-inf, -inf); }},
        {"tnorm(1, 2, 0, 0): both bounds +inf", [](RNG& r) { return r.tnorm(1.0, 2.0, 0.0, 0.0); }},
        {"tnorm_tail(-1)", [](RNG& r) { return r.tnorm_tail(-1.0); }},
        {"tnorm_tail(-0)", [](RNG& r) { return r.tnorm_tail(-0.0); }},
    }, 4);
}

TEST(TruncatedNormal, BoundsBeyondTheSquareOfDoublesStillAccept)
{
    set_seed(5);
    RandomState state;
    RNG r;
    EXPECT_EQ(r.tnorm(1e200), 1e200);
    EXPECT_EQ(r.tnorm(1e200, inf), 1e200);
    EXPECT_EQ(r.tnorm(1e200, 1e200), 1e200);
    EXPECT_EQ(r.tnorm(-1e200, -1e200), -1e200);
    const double x = r.tnorm(1e200, std::nextafter(1e200, inf));
    EXPECT_GE(x, 1e200);
    EXPECT_LE(x, std::nextafter(1e200, inf));
}

TEST(TruncatedNormal, FarTailsAndNarrowIntervalsStayInsideWithoutReports)
{
    // Where sd t + mu cancels: bounds 1e8 sds out, a mean far from a bound
    // near 0, and intervals narrow against sd or against their distance
    // from the mean (the last two rows: a box of the triangle sampler on a
    // collinear design, an interval of a few doubles). The laws are checked
    // by the R tests; here every draw must land inside, without a report.
    struct Case {
        double left, right, mu, sd;
    };
    const Case cases[] = {
        {1000.0, 2000.0, 0.0, 1e-5},
        {1e-3, 2e-3, -1000.0, 1e-5},
        {-2e-3, -1e-3, 1000.0, 1e-5},
        {1e-3, inf, -1000.0, 1e-5},
        {1e-3, 1e-3 + 1e-15, -1000.0, 1e-5},
        {-0.201692, 1.59261, 1.14869e15, 1.65761e15},
        {-4.6898267371580005, -4.6898267371579943, 14.570672670379281, 1.2080305016256644e-11},
    };
    for (const Case& c : cases) {
        take_console();
        seeded(8, [&](RNG& r) {
            for (int i = 0; i < 200; ++i) {
                const double x = r.tnorm(c.left, c.right, c.mu, c.sd);
                ASSERT_TRUE(x >= c.left && x <= c.right) << c.left << " " << c.right << ": " << x;
                if (c.right == inf) {
                    const double y = r.tnorm(c.left, c.mu, c.sd);
                    ASSERT_GE(y, c.left);
                    ASSERT_LE(y - c.left, 40 * c.sd * c.sd / (c.left - c.mu));
                }
            }
        });
        EXPECT_EQ(take_console(), "") << c.left << " " << c.right;
    }
}

TEST(TruncatedNormal, TailSamplerFollowsTheNormalTail)
{
    RNG r;
    for (double t : {4.0, 0.25, 0.01}) {
        const double a = 1.0 / std::sqrt(t);
        const auto xs = draw_sample(6, 20000, [&] { return r.tnorm_tail(t); });
        EXPECT_GE(*std::min_element(xs.begin(), xs.end()), a) << t;
        const double d = ks_distance(xs, [&](double x) { return 1.0 - upper_normal_tail(x) / upper_normal_tail(a); });
        EXPECT_LT(d, ks_bound(xs.size())) << t;
    }
}

TEST(TruncatedNormal, TailSamplerAtZeroGivesInfinity)
{
    set_seed(7);
    RandomState state;
    RNG r;
    EXPECT_EQ(r.tnorm_tail(0.0), inf);
}

TEST(RejectionCount, PrintsPastTheLimitAndPollsEveryThousandTries)
{
    take_console();
    RejectionCount count(3, "count: %i\n");
    count.rejected();
    count.rejected();
    EXPECT_EQ(take_console(), "");
    count.rejected();
    EXPECT_EQ(take_console(), "count: 4\n");
    count.rejected();
    EXPECT_EQ(take_console(), "count: 5\n");

    // Only the tries whose count is a multiple of 1000 poll, and such a
    // poll unwinds: with the third poll armed, at the 3000th try.
    RejectionCount quiet(std::numeric_limits<int>::max(), "never: %i\n");
    arm_poll_probe(3, ProbeCondition::error, "stopped at the armed poll");
    long tries = 0;
    bool stopped = false;
    try {
        for (; tries < 1000000000L; ++tries) quiet.rejected();
    } catch (const HostUnwind&) {
        stopped = true;
    }
    arm_poll_probe(0, ProbeCondition::error, "");
    EXPECT_TRUE(stopped);
    EXPECT_EQ(tries, 2999);
    take_console();
}
