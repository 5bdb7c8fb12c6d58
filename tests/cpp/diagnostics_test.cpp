// The pieces of the convergence diagnostics that R cannot see one by one:
// the radix order of doubles, the Fourier transform, and the agreement of
// the directly summed autocovariances with those of the transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "diagnostics/autocovariance.h"
#include "diagnostics/convergence.h"
#include "diagnostics/draw_order.h"
#include "diagnostics/fft.h"

using V = std::vector<double>;

// Equal values keep the order of their positions in the input, and each sorted entry has to point
// back to the draw it came from.
TEST(DrawOrder, SortsLikeStdSortWithPositionsOfEqualValuesInOrder)
{
    std::mt19937_64 g(3);
    std::normal_distribution<double> normal;
    V mixed;
    // The exponent i % 7 - 3 runs from -3 to 3, so neighbouring draws differ in scale by powers of
    // ten from 1e-3 to 1e3.
    for (int i = 0; i < 500; ++i) mixed.push_back(normal(g) * std::pow(10.0, i % 7 - 3));
    V ties;
    // Five values from -2 to 2 with 60 copies of each; -2 sits at positions 0, 5, 10 and so on,
    // which must come out in that order.
    for (int i = 0; i < 300; ++i) ties.push_back(double(i % 5) - 2);
    const struct {
        const char* what;
        V x;
    } cases[] = {
        {"mixed signs and sizes", mixed},
        {"ties", ties},
        {"zeros of both signs", {0.0, -0.0, 1.0, -1.0, 0.0, -0.0}},
        {"extremes", {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                      std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::min(),
                      1e-300, -1e300}},
        {"one value", {4.0}},
        {"shared high bits", {1.0, 1.0 + 1e-15, 1.0 + 2e-15, 1.0 + 1e-15}},
    };
    for (const auto& c : cases) {
        std::vector<OrderedDraw> out, scratch;
        order_draws(c.x.data(), c.x.size(), out, scratch);
        ASSERT_EQ(out.size(), c.x.size()) << c.what;
        for (size_t k = 0; k < out.size(); ++k) {
            // The position indexes the unsorted input, so this ties the value to its source and
            // not just to its place in the order.
            EXPECT_EQ(out[k].value, c.x[out[k].position]) << c.what;
            if (k > 0) {
                EXPECT_LE(out[k - 1].value, out[k].value) << c.what << " at " << k;
                // 0.0 == -0.0 holds, so the sign bit is compared too. An order that puts the
                // negative zeros first gives positions 1, 5, 0, 4 in the zeros case, and the step
                // from 5 to 0 must not count as a broken tie.
                const bool same = out[k - 1].value == out[k].value &&
                                  std::signbit(out[k - 1].value) == std::signbit(out[k].value);
                if (same) {
                    EXPECT_LT(out[k - 1].position, out[k].position) << c.what << " at " << k;
                }
            }
        }
    }
}

// The quantile, the median and the distances all start from the sorted draws, here 1, 1, 2, 3, 4,
// 5, 6, 9.
TEST(DrawOrder, QuantilesMedianAndDistancesAsR)
{
    const V x = {3, 1, 4, 1, 5, 9, 2, 6};
    std::vector<OrderedDraw> sorted, scratch, distances;
    order_draws(x.data(), x.size(), sorted, scratch);
    // quantile(x, c(0.05, 0.95)) and median(x) in R
    EXPECT_DOUBLE_EQ(sorted_quantile(sorted, 0.05), 1.0);
    // The rank is 0.95 * (8 - 1) = 6.65 counted from 0, so the quantile lies 0.65 of the way from
    // 6 to 9: 6 + 0.65 * 3 = 7.95.
    EXPECT_DOUBLE_EQ(sorted_quantile(sorted, 0.95), 7.95);
    // With an even count the median is the mean of the two middle draws, (3 + 4) / 2.
    EXPECT_DOUBLE_EQ(sorted_median(sorted), 3.5);
    order_distances(sorted, 3.5, distances);
    V got, want;
    for (const OrderedDraw& d : distances) {
        got.push_back(d.value);
        // Positions still refer to x after the second ordering, not to places in sorted. Exact
        // equality holds because both sides are the same single subtraction.
        EXPECT_EQ(d.value, std::fabs(x[d.position] - 3.5));
    }
    for (double a : x) want.push_back(std::fabs(a - 3.5));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

TEST(PowerOfTwoFFT, MatchesTheDefiningSum)
{
    // L = 1 is the edge case where the sum has one term and the transform must leave the value as
    // it is.
    for (uint64_t L : {1u, 2u, 8u, 64u}) {
        std::mt19937_64 g(L);
        std::normal_distribution<double> normal;
        std::vector<std::complex<double>> a(L), b;
        for (auto& v : a) v = {normal(g), normal(g)};
        for (bool inverse : {false, true}) {
            // The transform overwrites its buffer, so it gets a fresh copy; a stays intact for the
            // defining sum and for the other direction.
            b = a;
            PowerOfTwoFFT(L).transform(b.data(), inverse);
            for (uint64_t k = 0; k < L; ++k) {
                std::complex<double> sum = 0;
                // Reducing j * k modulo L leaves the root of unity unchanged and keeps the angle
                // below one turn, where it is accurate: for L = 8, j = 3, k = 5 the factor is 15 %
                // 8 = 7. Neither direction divides by L, so forward followed by inverse gives L
                // times the input.
                for (uint64_t j = 0; j < L; ++j)
                    sum += a[j] * std::polar(1.0, (inverse ? 2 : -2) * M_PI * double(j * k % L) / double(L));
                EXPECT_NEAR(std::abs(b[k] - sum), 0.0, 1e-12 * double(L)) << L << " " << k;
            }
        }
    }
}

// Lags asked for one by one: the first ones are summed directly, the rest
// come from the transforms; both must be the defining sums.
TEST(MeanAutocovariance, DirectAndTransformedLagsAreTheDefiningSums)
{
    for (uint64_t m : {1u, 2u, 3u}) {
        const uint64_t n = 300;
        std::mt19937_64 g(m);
        std::normal_distribution<double> normal;
        V x(m * n);
        double previous = 0;
        // Each value keeps 0.95 of the one before, so the autocovariance fades slowly and many
        // lags are well away from 0.
        for (double& v : x) v = previous = 0.95 * previous + normal(g);
        V centred = x;  // centred in place
        MeanAutocovariance acov(centred.data(), m, n);
        // Lag n is included: no pair of draws is that far apart, so the sum is empty and the
        // answer must be 0.
        for (uint64_t t = 0; t <= n; ++t) {
            double want = 0;
            for (uint64_t c = 0; c < m; ++c) {
                const double* y = x.data() + c * n;
                double mean = 0;
                for (uint64_t i = 0; i < n; ++i) mean += y[i];
                mean /= double(n);
                for (uint64_t i = 0; i + t < n; ++i) want += (y[i] - mean) * (y[i + t] - mean);
            }
            // The divisor is n at every lag, not the number of pairs. Lag 299 has one product per
            // chain and is still divided by 300, then averaged over the m chains.
            want /= double(n) * double(m);
            // The tolerance is scaled by the lag 0 value because the autocovariance itself can be
            // close to 0. This also asks for lag 0 again after later lags, which must not disturb
            // the answers.
            EXPECT_NEAR(acov(t), want, 1e-12 * acov(0)) << "m = " << m << ", lag " << t;
        }
    }
}

// Several parameters at once on several threads: the same table as one
// thread gives; a failure of the poll stops every thread and leaves.
TEST(ConvergenceOfParameters, ThreadsGiveTheTableOfOneThreadAndStopOnAFailedPoll)
{
    const uint64_t n = 301, chains = 3, parameters = 9;
    std::mt19937_64 g(5);
    std::normal_distribution<double> normal;
    V x(n * chains * parameters);
    double previous = 0;
    for (double& v : x) v = previous = 0.7 * previous + normal(g);
    std::vector<const double*> draws;
    // The chains of a parameter lie one after another, 3 * 301 = 903 draws in all, so parameter 1
    // starts at x[903].
    for (uint64_t j = 0; j < parameters; ++j) draws.push_back(x.data() + j * n * chains);
    std::vector<Convergence> one(parameters), four(parameters);
    int polls = 0;
    // On one thread the poll runs once per parameter, hence 9 calls.
    convergence_of_parameters(draws, n, chains, 1, one.data(), [&] { ++polls; });
    EXPECT_EQ(polls, int(parameters));
    convergence_of_parameters(draws, n, chains, 4, four.data(), [] {});
    for (uint64_t j = 0; j < parameters; ++j) {
        // Compared exactly, since the numbers may not depend on which thread did the work or in
        // what order.
        EXPECT_EQ(one[j].rhat, four[j].rhat) << j;
        EXPECT_EQ(one[j].ess_bulk, four[j].ess_bulk) << j;
        EXPECT_EQ(one[j].ess_tail, four[j].ess_tail) << j;
        // Two tables left unfilled could agree as well; a positive size shows that there is a
        // result.
        EXPECT_GT(one[j].ess_bulk, 0.0) << j;
    }
    // The poll's exception has to reach the caller with its own type, although several threads are
    // at work.
    EXPECT_THROW(convergence_of_parameters(draws, n, chains, 4, four.data(),
                                           [] { throw std::runtime_error("stop"); }),
                 std::runtime_error);
}
