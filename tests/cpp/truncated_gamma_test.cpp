// The gamma, inverse-Gaussian and inverse chi-square variates of the
// generator that have no entry of their own, checked against R's
// distribution functions, numerical integrals and known moments.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "distribution_check.h"
#include "host/random_state.h"
#include "r_session.h"
#include "seeded.h"
#include "rng/rng.h"

#include <Rmath.h>

namespace {
const double inf = std::numeric_limits<double>::infinity();
const double not_a_number = std::numeric_limits<double>::quiet_NaN();
}

TEST(TruncatedGamma, OmegaWeightsMixBetasIntoTheTruncatedGamma)
{
    // A gamma(a, rate b) variable restricted to (0, 1) has the density
    // sum_k omega_k Beta(a, k), and the weights sum to 1.
    RNG r;
    const double cases[][2] = {{0.5, 0.1}, {2.0, 1.0}, {2.0, 10.0}, {5.0, 30.0}};
    for (const auto& c : cases) {
        const double a = c[0], b = c[1];
        // The sum over k is infinite and has to be cut. The weights are proportional to
        // b^(k-1)/(k-1)! times the beta function of a and k, so they die out a few multiples of
        // sqrt(b) past k = b. For b = 30 this keeps 309 terms, for b = 0.1 it keeps 72.
        const int terms = static_cast<int>(b + 40.0 * std::sqrt(b) + 60.0);
        double total = 0;
        for (int k = 1; k <= terms; ++k) total += r.omega_k(k, a, b);
        EXPECT_NEAR(total, 1.0, 1e-10) << a << ", " << b;
        for (double x : {0.05, 0.4, 0.9}) {
            double mixture = 0;
            for (int k = 1; k <= terms; ++k) mixture += r.omega_k(k, a, b) * RNG::d_beta(x, a, k);
            // Rmath takes a scale, hence 1 / b. Dividing by the mass below 1 makes the density
            // integrate to 1 over (0, 1).
            const double truncated = Rf_dgamma(x, a, 1.0 / b, 0) / Rf_pgamma(1.0, a, 1.0 / b, 1, 0);
            EXPECT_NEAR(mixture, truncated, 1e-9 * truncated) << a << ", " << b << " at " << x;
        }
    }
    // As b goes to 0 only the first weight survives. With a = 2 and b = 1e-9 the second is about
    // 3.3e-10 of the first, well inside the tolerance.
    EXPECT_NEAR(r.omega_k(1, 2.0, 1e-9), 1.0, 1e-8);
}

TEST(TruncatedGamma, LeftTruncatedGammaReportsBadParameters)
{
    struct Case {
        double shape, rate, trunc;
        const char* text;
    };
    // A trunc of exactly 0 is refused along with the negative ones. The last row has both a bad
    // shape and a bad trunc and expects only the trunc text, which fixes the order of the two
    // checks.
    const Case cases[] = {
        {2.0, 1.0, 0.0, "ltgamma: trunc = 0 < 0\n"},
        {2.0, 1.0, -1.0, "ltgamma: trunc = -1 < 0\n"},
        {0.5, 1.0, 1.0, "ltgamma: shape = 0.5 < 1\n"},
        {0.5, 1.0, -2.0, "ltgamma: trunc = -2 < 0\n"},
    };
    for (const Case& c : cases) {
        set_seed(8);
        // Drops text left over from earlier, so that the comparison below sees only what this call
        // prints.
        take_console();
        double x;
        {
            // The inner block ends the lifetime of state before the stream is examined.
            RandomState state;
            RNG r;
            x = r.ltgamma(c.shape, c.rate, c.trunc);
        }
        EXPECT_EQ(x, 0.0) << c.text;
        EXPECT_EQ(take_console(), c.text);
        EXPECT_TRUE(stream_untouched(8)) << c.text;
    }
}

// Here the result must be NaN, whereas the bad parameters of the test above give 0 and a message.
// Shape 1 has a row of its own because its variate is a shifted exponential.
TEST(TruncatedGamma, HopelessParametersReturnNaNWithoutDrawing)
{
    // Each of these would leave a rejection loop that can never accept.
    expect_nan_without_drawing({
        {"ltgamma rate 0", [](RNG& r) { return r.ltgamma(2.0, 0.0, 1.0); }},
        {"ltgamma rate -1", [](RNG& r) { return r.ltgamma(2.0, -1.0, 1.0); }},
        {"ltgamma rate -1, shape 1", [](RNG& r) { return r.ltgamma(1.0, -1.0, 1.0); }},
        {"ltgamma rate NaN", [](RNG& r) { return r.ltgamma(2.0, not_a_number, 1.0); }},
        {"ltgamma trunc inf", [](RNG& r) { return r.ltgamma(2.0, 1.0, inf); }},
        {"ltgamma shape inf", [](RNG& r) { return r.ltgamma(inf, 1.0, 1.0); }},
        {"rtinvchi2 trunc 0", [](RNG& r) { return r.rtinvchi2(1.0, 0.0); }},
        {"rtinvchi2 trunc -1", [](RNG& r) { return r.rtinvchi2(1.0, -1.0); }},
        {"rtinvchi2 scale -1", [](RNG& r) { return r.rtinvchi2(-1.0, 1.0); }},
        {"rtinvchi2 trunc NaN", [](RNG& r) { return r.rtinvchi2(1.0, not_a_number); }},
        {"rtinvchi2 scale NaN", [](RNG& r) { return r.rtinvchi2(not_a_number, 1.0); }},
    }, 9);
}

TEST(TruncatedGamma, LeftTruncatedGammaOfShapeOneIsAShiftedExponential)
{
    set_seed(10);
    double x;
    {
        RandomState state;
        RNG r;
        x = r.ltgamma(1.0, 4.0, 2.5);
    }
    // An exponential has no memory, so the excess over trunc is again exponential with the same
    // rate. Equality with R from the same seed also requires that the first draw taken is the one
    // rexp would take.
    EXPECT_DOUBLE_EQ(x, r_number("{set.seed(10); 2.5 + rexp(1) / 4}"));
}

TEST(TruncatedGamma, LeftTruncatedGammaFollowsTheTruncatedDistribution)
{
    RNG r;
    // Truncation below the mode, near it, and far in the tail.
    const double cases[][3] = {{2.5, 1.0, 0.2}, {3.0, 2.0, 1.5}, {10.0, 1.0, 20.0}, {1.5, 0.5, 3.0}};
    for (const auto& c : cases) {
        // The modes, (shape - 1) / rate, are 1.5, 1, 9 and 1 for the four rows.
        const double shape = c[0], rate = c[1], trunc = c[2];
        const auto xs = draw_sample(11, 20000, [&] { return r.ltgamma(shape, rate, trunc); });
        EXPECT_GE(*std::min_element(xs.begin(), xs.end()), trunc);
        // Asks for the upper tail directly, since 1 minus a lower probability loses digits when
        // trunc lies far out.
        const double tail = Rf_pgamma(trunc, shape, 1.0 / rate, 0, 0);
        // The distribution function given X >= trunc: 0 at trunc, rising to 1 as the tail beyond x
        // vanishes.
        const double d = ks_distance(xs, [&](double x) { return 1.0 - Rf_pgamma(x, shape, 1.0 / rate, 0, 0) / tail; });
        EXPECT_LT(d, ks_bound(xs.size())) << shape << ", " << rate << ", " << trunc;
    }
}

TEST(InverseGaussian, DistributionFunctionIsTheIntegralOfTheDensity)
{
    const double cases[][3] = {{0.5, 1.0, 1.0}, {1.0, 1.0, 1.0}, {3.0, 2.0, 5.0}, {0.2, 0.5, 0.1}};
    for (const auto& c : cases) {
        const double x = c[0], mu = c[1], lambda = c[2];
        char code[256];
        // Seventeen significant digits carry each double to R unchanged. The arguments fill the
        // formula in the order lambda, lambda, mu, mu, x, and snprintf cuts off text that outgrows
        // the buffer, so a longer formula needs a larger one.
        std::snprintf(code, sizeof code,
                      "integrate(function(x) sqrt(%.17g / (2 * pi * x^3)) * exp(-%.17g * (x - %.17g)^2 / "
                      "(2 * %.17g^2 * x)), 0, %.17g, rel.tol = 1e-12)$value",
                      lambda, lambda, mu, mu, x);
        EXPECT_NEAR(RNG::p_igauss(x, mu, lambda), r_number(code), 1e-9) << x << ", " << mu << ", " << lambda;
    }
    // Near 0 the density falls like exp(-lambda / (2 x)), here exp(-500000), and at 1e4 the upper
    // tail is just as negligible.
    EXPECT_LT(RNG::p_igauss(1e-6, 1.0, 1.0), 1e-12);
    EXPECT_NEAR(RNG::p_igauss(1e4, 1.0, 1.0), 1.0, 1e-12);
}

TEST(InverseGaussian, VariatesHaveTheMeanVarianceAndDistribution)
{
    RNG r;
    const double cases[][2] = {{1.0, 1.0}, {2.0, 5.0}, {0.5, 0.1}};
    for (const auto& c : cases) {
        const double mu = c[0], lambda = c[1];
        const auto xs = draw_sample(12, 40000, [&] { return r.igauss(mu, lambda); });
        const SampleMean mean = sample_mean(xs, [](double x) { return x; });
        EXPECT_NEAR(mean.mean, mu, 5 * mean.se) << mu << ", " << lambda;
        // Squares are taken about the known mu, not the sample mean, so their expectation is
        // exactly the variance mu^3 / lambda, for example 8 / 5 = 1.6 in the second row.
        const SampleMean var = sample_mean(xs, [&](double x) { return (x - mu) * (x - mu); });
        EXPECT_NEAR(var.mean, mu * mu * mu / lambda, 5 * var.se) << mu << ", " << lambda;
        // The reference is p_igauss itself, so a failure here can come from either function; the
        // integral test above tells them apart.
        const double d = ks_distance(xs, [&](double x) { return RNG::p_igauss(x, mu, lambda); });
        EXPECT_LT(d, ks_bound(xs.size())) << mu << ", " << lambda;
    }
}

TEST(InverseChiSquare, TruncatedVariatesFollowTheirDistribution)
{
    // scale / z^2 with z standard normal beyond sqrt(scale / trunc):
    // P(X <= x) = Q(sqrt(scale / x)) / Q(sqrt(scale / trunc)).
    RNG r;
    const double cases[][2] = {{1.0, 1.0}, {2.0, 0.1}, {0.5, 50.0}};
    for (const auto& c : cases) {
        const double scale = c[0], trunc = c[1];
        const auto xs = draw_sample(13, 20000, [&] { return r.rtinvchi2(scale, trunc); });
        EXPECT_LE(*std::max_element(xs.begin(), xs.end()), trunc);
        // The rows put the normal cut at 1, about 4.47 and 0.1, from the far tail to almost no
        // truncation. As x falls when z grows, the upper bound on x is a lower bound on z.
        const double q = upper_normal_tail(std::sqrt(scale / trunc));
        const double d = ks_distance(xs, [&](double x) { return upper_normal_tail(std::sqrt(scale / x)) / q; });
        EXPECT_LT(d, ks_bound(xs.size())) << scale << ", " << trunc;
    }
}

TEST(BetaFunction, ValuesAndLogs)
{
    EXPECT_DOUBLE_EQ(RNG::Beta(1.0, 1.0, false), 1.0);
    // The last argument selects the logarithm. Beta(2, 3) = 1! 2! / 4! = 1 / 12.
    EXPECT_NEAR(RNG::Beta(2.0, 3.0, true), std::log(1.0 / 12.0), 1e-14);
    EXPECT_NEAR(RNG::Beta(0.5, 2.5, false), r_number("beta(0.5, 2.5)"), 1e-14);
}
