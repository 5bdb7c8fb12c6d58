// The one-dimensional bridge update against a fine grid search of its
// objective, c (b - z)^2 / 2 + lambda |b|^alpha, over a table of (z, c, tau,
// alpha) on both sides of every threshold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/bridge_coordinate.h"

namespace {

double objective(double b, double z, double c, double lambda, double alpha)
{
    return 0.5 * c * (b - z) * (b - z) + lambda * std::pow(std::fabs(b), alpha);
}

struct Minimum {
    double at;
    double value;
};

// The minimum over a grid of 2 n + 1 points on [-w, w] (0 among them),
// refined by golden-section search on the two cells around the best point.
Minimum grid_minimum(double z, double c, double lambda, double alpha)
{
    const int n = 4000;
    const double w = 1.5 * std::fabs(z) + 1e-3;
    const double h = w / n;
    Minimum best{0.0, objective(0.0, z, c, lambda, alpha)};
    for (int i = -n; i <= n; ++i) {
        const double b = i * h;
        const double f = objective(b, z, c, lambda, alpha);
        if (f < best.value) best = {b, f};
    }
    double lo = best.at - h;
    double hi = best.at + h;
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int k = 0; k < 100; ++k) {
        const double m1 = hi - g * (hi - lo);
        const double m2 = lo + g * (hi - lo);
        if (objective(m1, z, c, lambda, alpha) < objective(m2, z, c, lambda, alpha)) hi = m2;
        else lo = m1;
    }
    const double at = 0.5 * (lo + hi);
    const double f = objective(at, z, c, lambda, alpha);
    if (f < best.value) best = {at, f};
    return best;
}

TEST(BridgeCoordinate, MinimisesTheObjectiveOverATableOfCases)
{
    const std::vector<double> alphas = {0.1, 0.25, 0.5, 0.75, 0.9, 1.0, 1.25, 1.5, 1.75, 2.0};
    const std::vector<double> curvatures = {0.05, 1.0, 30.0};
    const std::vector<double> taus = {0.1, 1.0, 5.0};
    std::vector<double> zs;
    for (int i = 0; i < 24; ++i) {
        const double size = std::pow(10.0, -3.0 + 5.0 * i / 23.0);
        zs.push_back(i % 2 ? size : -size);
    }
    zs.push_back(0.0);
    int nonzero = 0;
    int zero = 0;
    for (double alpha : alphas)
        for (double c : curvatures)
            for (double tau : taus)
                for (double z : zs) {
                    const double lambda = std::pow(tau, -alpha);
                    const double b = bridge_coordinate_minimum(z, c, lambda, alpha);
                    const Minimum grid = grid_minimum(z, c, lambda, alpha);
                    const double f = objective(b, z, c, lambda, alpha);
                    const double slack = 1e-11 * (1.0 + c * z * z);
                    ASSERT_LE(f, grid.value + slack)
                        << "alpha " << alpha << " c " << c << " tau " << tau << " z " << z
                        << ": update " << b << ", grid minimum at " << grid.at;
                    // Where 0 and the non-zero minimum are not nearly tied the
                    // minimiser is unique and the update must sit on it.
                    const double gap = std::fabs(objective(0.0, z, c, lambda, alpha) -
                                                 objective(grid.at, z, c, lambda, alpha));
                    if (alpha >= 1.0 || gap > 1e-6 * (1.0 + c * z * z)) {
                        ASSERT_NEAR(b, grid.at, 1e-5 * (1.0 + std::fabs(z)))
                            << "alpha " << alpha << " c " << c << " tau " << tau << " z " << z;
                    }
                    if (b == 0.0) ++zero; else ++nonzero;
                }
    // The table reaches both sides of the thresholds.
    EXPECT_GT(zero, 200);
    EXPECT_GT(nonzero, 1000);
}

TEST(BridgeCoordinate, AtTheThresholdZeroAndTheRootTie)
{
    struct Case {
        double c, lambda, alpha;
    };
    const Case cases[] = {{1.0, 1.0, 0.5}, {0.2, 3.0, 0.25}, {40.0, 0.5, 0.9}, {2.0, 7.0, 0.1}};
    for (const Case& k : cases) {
        const double z_t = bridge_zero_threshold(k.c, k.lambda, k.alpha);
        // Just below the threshold the grid's minimum is 0; just above it is
        // away from 0, and the two values are equal at the threshold.
        const Minimum below = grid_minimum(z_t * (1 - 1e-3), k.c, k.lambda, k.alpha);
        const Minimum above = grid_minimum(z_t * (1 + 1e-3), k.c, k.lambda, k.alpha);
        EXPECT_EQ(below.at, 0.0) << k.alpha;
        EXPECT_GT(above.at, 0.1 * z_t) << k.alpha;
        const double b_t = z_t * 2 * (1 - k.alpha) / (2 - k.alpha);
        EXPECT_NEAR(objective(b_t, z_t, k.c, k.lambda, k.alpha),
                    objective(0.0, z_t, k.c, k.lambda, k.alpha), 1e-12 * k.c * z_t * z_t)
            << k.alpha;
        EXPECT_EQ(bridge_coordinate_minimum(z_t * (1 - 1e-9), k.c, k.lambda, k.alpha), 0.0);
        EXPECT_GT(bridge_coordinate_minimum(-z_t * (1 + 1e-6), k.c, k.lambda, k.alpha), -z_t);
        EXPECT_LT(bridge_coordinate_minimum(-z_t * (1 + 1e-6), k.c, k.lambda, k.alpha), 0.0);
    }
}

TEST(BridgeCoordinate, DegenerateArguments)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (double alpha : {0.5, 1.0, 1.5, 2.0}) {
        EXPECT_EQ(bridge_coordinate_minimum(3.0, 0.0, 1.0, alpha), 0.0) << alpha;  // no data
        EXPECT_EQ(bridge_coordinate_minimum(-3.0, 2.0, 0.0, alpha), -3.0) << alpha;  // no penalty
        EXPECT_EQ(bridge_coordinate_minimum(3.0, 2.0, inf, alpha), 0.0) << alpha;
        EXPECT_EQ(bridge_coordinate_minimum(0.0, 2.0, 1.0, alpha), 0.0) << alpha;
    }
}

}
