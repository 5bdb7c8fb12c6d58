// The Gram columns of coordinate descent, however they are formed (one at
// a time, in a block, or all at once past a third of them), against X'W x_j
// summed directly, with and without weights (one of them negative, which
// the whole matrix cannot take as a square root).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/coordinate_descent_gram.h"
#include "random_data.h"

namespace {

double direct(const std::vector<double>& X, const double* w, uint32_t N, uint32_t j, uint32_t k)
{
    double sum = 0.0;
    for (uint32_t i = 0; i < N; ++i)
        sum += (w ? w[i] : 1.0) * X[static_cast<size_t>(j) * N + i] * X[static_cast<size_t>(k) * N + i];
    return sum;
}

struct Case {
    const char* name;
    bool weighted;
    bool negative;
};

}

TEST(GramColumns, EveryWayOfFormingGivesX_WX)
{
    const uint32_t N = 23, P = 12;
    const std::vector<double> X = normal_values(N * P, 11);
    std::vector<double> w = normal_values(N, 12);
    for (double& e : w) e = std::fabs(e) + 0.1;
    const Case cases[] = {{"plain", false, false}, {"weighted", true, false},
                          {"negative weight", true, true}};
    for (const Case& c : cases) {
        std::vector<double> weights = w;
        if (c.negative) weights[4] = -0.5;
        const double* wp = c.weighted ? weights.data() : nullptr;
        GramColumns gram(X.data(), wp, N, P);
        const double* single = gram.column(7);          // alone
        std::vector<double> first(single, single + P);
        gram.form({1, 3, 7, 3});                         // a block of two, 7 kept
        EXPECT_TRUE(gram.has(1) && gram.has(3) && !gram.has(0)) << c.name;
        for (uint32_t k = 0; k < P; ++k) {
            EXPECT_NEAR(gram.column(1)[k], direct(X, wp, N, 1, k), 1e-12) << c.name;
            EXPECT_NEAR(gram.column(3)[k], direct(X, wp, N, 3, k), 1e-12) << c.name;
        }
        gram.form({0, 2, 4});                            // past a third: all of them
        for (uint32_t j = 0; j < P; ++j) {
            ASSERT_TRUE(gram.has(j)) << c.name;
            for (uint32_t k = 0; k < P; ++k)
                EXPECT_NEAR(gram.column(j)[k], direct(X, wp, N, j, k), 1e-12)
                    << c.name << " (" << j << ", " << k << ")";
        }
        for (uint32_t k = 0; k < P; ++k) EXPECT_NEAR(gram.column(7)[k], first[k], 1e-12) << c.name;
    }
}
