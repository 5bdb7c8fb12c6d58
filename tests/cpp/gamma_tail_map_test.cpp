// The gamma tails and the map of a value to the one of the same tail
// probability under another shape, against R's pgamma and qgamma, over a
// table of values from far in the lower tail to far in the upper one and
// shapes 1 / alpha for alpha from 0.02 to 0.99; and the map there and back
// returns the value. qgamma stops short of full precision at large shapes
// (1e-12 relative, its own pgamma of its result off by 2e-10), so the
// quantile's error is measured by R's pgamma of it: the change in ln tail
// over its slope in ln x is the relative error of the quantile.
#include <gtest/gtest.h>

#include <cmath>

#include "rng/basic_rng.h"
#include "rng/gamma_tail_map.h"

namespace {

const double kValues[] = {1e-300, 1e-120, 1e-30, 1e-8, 1e-3, 0.05, 0.4, 0.99,
                          1.0,    1.7,    3.0,   7.5,  20.0, 49.0, 51.5, 120.0,
                          700.0,  3e3,    1e5};
const double kAlphas[] = {0.02, 0.1, 0.25, 0.5, 0.75, 0.9, 0.99};
// Proposals alpha' = alpha e^eps.
const double kSteps[] = {-1.5, -0.4, -0.01, 0.01, 0.4, 1.5};

double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// The relative error of x as the quantile of ln tail log_p under shape k,
// by R's pgamma and dgamma at x.
double quantile_error(double x, double log_p, double k, bool lower)
{
    const double at_x = BasicRNG::log_gamma_tail(x, k, lower);
    const double log_slope = std::log(x) + (k - 1.0) * std::log(x) - x - std::lgamma(k) - at_x;
    return std::fabs(at_x - log_p) / std::exp(log_slope);
}

}

TEST(GammaTailMap, TailsAgreeWithPgamma)
{
    for (double alpha : kAlphas) {
        const GammaShape s(1.0 / alpha);
        for (double W : kValues) {
            for (bool lower : {true, false}) {
                const double ours = log_gamma_tail(W, s, lower);
                const double host = BasicRNG::log_gamma_tail(W, s.shape, lower);
                if (host == 0.0) {
                    EXPECT_LT(std::fabs(ours), 1e-15) << W << " " << alpha << " " << lower;
                    continue;
                }
                // ln(1 - Q) for Q ~ 1e-300 carries Q's error of about
                // 1e-16 ln Q.
                EXPECT_LT(relative(ours, host), 1e-12)
                    << "W " << W << ", alpha " << alpha << ", lower " << lower << ": " << ours
                    << " against " << host;
            }
        }
    }
}

TEST(GammaTailMap, TransportAgreesWithQgammaAndIsItsOwnInverse)
{
    int mapped = 0;
    for (double alpha : kAlphas) {
        const GammaShape from(1.0 / alpha);
        for (double step : kSteps) {
            const double alpha2 = alpha * std::exp(step);
            if (!(alpha2 < 1.0)) continue;
            const GammaShape to(1.0 / alpha2);
            for (double W : kValues) {
                const bool lower = W < from.shape;
                const double log_tail = BasicRNG::log_gamma_tail(W, from.shape, lower);
                // Values whose tail is 1 in doubles carry no quantile.
                if (!(log_tail < -1e-300)) continue;
                const double host = BasicRNG::gamma_tail_quantile(log_tail, to.shape, lower);
                const double ours = gamma_tail_transport(W, log_tail, from, to);
                // Images below the smallest double carry none.
                if (!(host > 1e-300)) {
                    EXPECT_FALSE(ours > 1e-300) << W << " " << alpha << " -> " << alpha2;
                    continue;
                }
                EXPECT_LT(relative(ours, host), 1e-10)
                    << "W " << W << ", alpha " << alpha << " -> " << alpha2 << ": " << ours
                    << " against " << host;
                EXPECT_LT(quantile_error(ours, log_tail, to.shape, lower), 1e-12)
                    << "W " << W << ", alpha " << alpha << " -> " << alpha2 << ": " << ours;
                const bool lower2 = ours < to.shape;
                const double back =
                    gamma_tail_transport(ours, log_gamma_tail(ours, to, lower2), to, from);
                EXPECT_LT(relative(back, W), 1e-12)
                    << "W " << W << ", alpha " << alpha << " -> " << alpha2 << " and back: " << back;
                ++mapped;
            }
        }
    }
    EXPECT_GT(mapped, 500);
}

// A start far from the quantile, on either side, still reaches it.
TEST(GammaTailMap, QuantileFromAPoorStart)
{
    const GammaShape s(2.5);
    for (double log_p : {-700.0, -30.0, -2.0, -0.1}) {
        for (bool lower : {true, false}) {
            const double host = BasicRNG::gamma_tail_quantile(log_p, s.shape, lower);
            for (double start : {1e-200, 1e-3, 1.0, 1e3, 1e200}) {
                EXPECT_LT(relative(gamma_tail_quantile(log_p, s, lower, start), host), 1e-12)
                    << log_p << " " << lower << " from " << start;
            }
        }
    }
}
