// The mixture-of-normals Gibbs drivers called directly: an error in the
// middle of a run keeps the slots written so far, prints both error lines
// and the sampling report, and returns normally.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "sampler/normal_chains.h"
#include "host/random_state.h"
#include "matrix/block.h"
#include "r_session.h"

namespace {
using F = Frame<double>;
using B = Block<double>;

const double kSentinel = -7.0;

bool slot_untouched(const B& b, uint32_t k)
{
    const F s = b[k];
    for (uint32_t i = 0; i < s.size(); ++i)
        if (s(i) != kSentinel) return false;
    return true;
}
}

TEST(StableSampler, AnErrorInTheRunKeepsTheSlotsWrittenAndReturns)
{
    std::vector<double> x = {1.0, 0.4, -0.8, 1.2, 0.1, -0.3, 0.9, -1.1,
                             0.8, 0.6, -0.5, 1.0, 0.3, -0.1, 0.5, -0.9};
    std::vector<double> yv = {1.3, 0.2, -0.9, 1.6, 0.5, -0.2, 1.1, -1.4};
    const F X(x.data(), 8, 2), y(yv.data(), 8);
    for (bool ortho : {false, true}) {
        // lambda has room for three slots only: iteration j = 2 fails when it
        // comes to draw lambda(3), after the tau draw of slot 3 and, in the
        // general design, the sig2 draw.
        B beta(2, 1, 6), lambda(2, 1, 3), sig2(1, 1, 6), tau(1, 1, 6), alpha(1, 1, 6);
        for (B* b : {&beta, &lambda, &sig2, &tau, &alpha}) b->fill(kSentinel);
        take_console();
        double t;
        {
            RandomState state;
            const auto driver = ortho ? bridge_regression_stable_ortho : bridge_regression_stable;
            t = driver(beta, lambda, sig2, tau, alpha, y, X, 2, 1, 2, 2, 1, 1, 0, 0, 0, 4,
                       GibbsControl());
        }
        const std::string console = take_console();
        const std::string number = "[-+0-9.a-z]+";
        const std::regex expected(
            std::string("Bridge Regression \\(mix\\. of normals\\):") +
            (ortho ? "\nAssuming orthogonal design matrix!" : "") +
            "\nBurn-in: 4, Num\\. Samples: 6\n"
            "Burn-in complete: " + number + " sec\\. for 4 iterations\\.\n"
            "Expect approx\\. " + number + " sec\\. for 6 samples\\.\n"
            "Error: Index out of bounds\\.\n\nAborting Gibbs sampler\\.\n"
            "Sampling complete: " + number + " sec\\. for 6 iterations\\.\n");
        EXPECT_TRUE(std::regex_match(console, expected)) << console;
        EXPECT_GE(t, 0.0);
        for (uint32_t k = 0; k < 6; ++k) {
            EXPECT_EQ(slot_untouched(beta, k), k > 2) << ortho << ", beta slot " << k;
            EXPECT_EQ(slot_untouched(alpha, k), k > 2) << ortho << ", alpha slot " << k;
            EXPECT_EQ(slot_untouched(tau, k), k > 3) << ortho << ", tau slot " << k;
            EXPECT_EQ(slot_untouched(sig2, k), k > (ortho ? 2 : 3)) << ortho << ", sig2 slot " << k;
        }
        for (uint32_t k = 0; k < 3; ++k) EXPECT_FALSE(slot_untouched(lambda, k)) << k;
    }
}
