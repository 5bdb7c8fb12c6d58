// Each basic variate is one host call in a fixed parameterisation: with the
// same seed it equals R's own generator called with the matching arguments.
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "host/random_state.h"
#include "r_session.h"
#include "rng/basic_rng.h"

namespace {
// One row of the table: a draw through BasicRNG and the R expression that must return the same
// number from the same seed.
struct StreamCase {
    const char* name;
    std::function<double(BasicRNG&)> draw;
    const char* r_code;
};
}

TEST(BasicRNG, EachDrawEqualsTheHostVariateInItsParameterisation)
{
    const StreamCase cases[] = {
        {"unif", [](BasicRNG& r) { return r.unif(); }, "runif(1)"},
        {"flat", [](BasicRNG& r) { return r.flat(2.0, 5.0); }, "runif(1, 2, 5)"},
        {"norm(mean, sd)", [](BasicRNG& r) { return r.norm(1.0, 2.0); }, "rnorm(1, 1, 2)"},
        {"norm(sd)", [](BasicRNG& r) { return r.norm(2.0); }, "rnorm(1, 0, 2)"},
        {"expon_mean", [](BasicRNG& r) { return r.expon_mean(4.0); }, "rexp(1, rate = 1/4)"},
        {"expon_rate", [](BasicRNG& r) { return r.expon_rate(4.0); }, "rexp(1, rate = 4)"},
        {"gamma_scale", [](BasicRNG& r) { return r.gamma_scale(2.5, 3.0); }, "rgamma(1, 2.5, scale = 3)"},
        {"gamma_rate", [](BasicRNG& r) { return r.gamma_rate(2.5, 3.0); }, "rgamma(1, 2.5, rate = 3)"},
        {"igamma", [](BasicRNG& r) { return r.igamma(2.5, 3.0); }, "1 / rgamma(1, 2.5, rate = 3)"},
        {"chisq", [](BasicRNG& r) { return r.chisq(3.0); }, "rchisq(1, 3)"},
        {"Rf_beta", [](BasicRNG& r) { return r.Rf_beta(2.0, 3.0); }, "rbeta(1, 2, 3)"},
    };
    for (const StreamCase& c : cases) {
        // Seeding again for each case keeps it independent of how much of the stream the earlier
        // cases used.
        set_seed(11);
        double value;
        {
            // The inner block ends the lifetime of the state before R is called below, where
            // set.seed restarts the stream; value is declared outside so that it survives.
            RandomState state;
            BasicRNG r;
            value = c.draw(r);
        }
        const double expected = r_number(std::string("{set.seed(11); ") + c.r_code + "}");
        // Equality is exact, so a swapped rate and scale shows at once: expon_rate(4) has mean
        // 0.25, expon_mean(4) has mean 4.
        EXPECT_EQ(value, expected) << c.name;
    }
}

TEST(BasicRNG, DistributionFunctionsUseTheirParameterisation)
{
    struct Case {
        const char* name;
        double value;
        const char* r_code;
    };
    // The last argument of p_norm, p_gamma_rate and Gamma selects the log scale when 1: p_norm(0,
    // 0) is 0.5 and p_norm(0, 1) is log(0.5). The gamma function at -0.5 is -2 sqrt(pi), so that
    // row expects the value without its sign.
    const Case cases[] = {
        {"p_norm", BasicRNG::p_norm(0.0, 0), "0.5"},
        {"p_norm log", BasicRNG::p_norm(0.0, 1), "log(0.5)"},
        {"p_norm tail", BasicRNG::p_norm(-3.0, 0), "pnorm(-3)"},
        {"p_gamma_rate", BasicRNG::p_gamma_rate(1.5, 2.0, 3.0, 0), "pgamma(1.5, 2, rate = 3)"},
        {"p_gamma_rate log", BasicRNG::p_gamma_rate(0.1, 2.0, 3.0, 1), "pgamma(0.1, 2, rate = 3, log.p = TRUE)"},
        {"Gamma log", BasicRNG::Gamma(4.5, 1), "lgamma(4.5)"},
        {"Gamma", BasicRNG::Gamma(5.0, 0), "24"},
        {"Gamma of a negative non-integer is |Gamma|", BasicRNG::Gamma(-0.5, 0), "2 * sqrt(pi)"},
        {"d_beta", BasicRNG::d_beta(0.3, 2.0, 3.0), "dbeta(0.3, 2, 3)"},
    };
    // Nothing is drawn here, so no seed is needed, and a small absolute tolerance allows for
    // rounding between different formulas.
    for (const Case& c : cases) EXPECT_NEAR(c.value, r_number(c.r_code), 1e-13) << c.name;
}
