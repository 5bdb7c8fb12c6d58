// The trigonometric parts of the tilted stable sampler against their
// definitions in plain sines.
#include <cmath>

#include <gtest/gtest.h>

#include "rng/tilted_stable.h"

TEST(TiltedStable, SincIsSinOverXOnEveryBranch)
{
    EXPECT_EQ(sinc(0.0), 1.0);
    // The one-term series below 0.0002, the two-term series below 0.006,
    // sin(x)/x beyond; each is accurate to rounding.
    for (double x : {1e-9, -1e-5, 0.0001, 0.00019, 0.0002, 0.001, -0.0059, 0.006, 0.1, 1.0, 3.0, -2.5}) {
        const long double exact = std::sin(static_cast<long double>(x)) / x;
        EXPECT_NEAR(sinc(x), static_cast<double>(exact), 2e-16) << x;
    }
    EXPECT_EQ(sinc(1.0), std::sin(1.0));
}

TEST(TiltedStable, ZolotarevPartsMatchTheirSineForms)
{
    for (double alpha : {0.1, 0.25, 0.5, 0.9}) {
        const double at0 = std::pow(alpha, alpha) * std::pow(1 - alpha, 1 - alpha);
        EXPECT_NEAR(A_(0.0, alpha), at0, 1e-15) << alpha;
        EXPECT_EQ(BdB0(0.0, alpha), 1.0) << alpha;
        for (double x : {0.3, 1.0, 2.0, 3.0}) {
            // A(x)^(1-alpha) = sin(alpha x)^alpha sin((1-alpha)x)^(1-alpha) / sin x.
            const double a = std::pow(std::sin(alpha * x), alpha) * std::pow(std::sin((1 - alpha) * x), 1 - alpha) /
                             std::sin(x);
            EXPECT_NEAR(A_(x, alpha), a, 1e-13 * a) << alpha << ", " << x;
            // B = 1/A(x)^(1-alpha), so B(x)/B(0) = A_(0)/A_(x).
            EXPECT_NEAR(BdB0(x, alpha), at0 / a, 1e-13 * at0 / a) << alpha << ", " << x;
        }
    }
}
