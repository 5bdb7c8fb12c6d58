#ifndef TARNWICK_TESTS_DISTRIBUTION_CHECK_H
#define TARNWICK_TESTS_DISTRIBUTION_CHECK_H

// Checks of samples against known distributions: the Kolmogorov-Smirnov
// distance to an exact distribution function, with the distance that a
// p-value of 1e-4 allows, and a sample mean and its standard error.
#include <algorithm>
#include <cmath>
#include <vector>

#include "host/random_state.h"
#include "r_session.h"

// P(Z > x) for a standard normal Z, accurate far into the tail.
inline double upper_normal_tail(double x) { return 0.5 * std::erfc(x / std::sqrt(2.0)); }

// Draws n values with draw() from the host stream seeded with seed.
template <class Draw>
std::vector<double> draw_sample(int seed, int n, Draw draw)
{
    set_seed(seed);
    RandomState state;
    std::vector<double> xs(n);
    for (double& x : xs) x = draw();
    return xs;
}

template <class Cdf>
double ks_distance(std::vector<double> xs, Cdf cdf)
{
    std::sort(xs.begin(), xs.end());
    const double n = static_cast<double>(xs.size());
    double d = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double f = cdf(xs[i]);
        d = std::max(d, std::max(f - i / n, (i + 1) / n - f));
    }
    return d;
}

// Asymptotic KS distance exceeded with probability 1e-4.
inline double ks_bound(std::size_t n) { return std::sqrt(-0.5 * std::log(0.5e-4) / static_cast<double>(n)); }

struct SampleMean {
    double mean;
    double se;
};

template <class F>
SampleMean sample_mean(const std::vector<double>& xs, F f)
{
    double s = 0, s2 = 0;
    for (double x : xs) {
        const double v = f(x);
        s += v;
        s2 += v * v;
    }
    const double n = static_cast<double>(xs.size());
    const double mean = s / n;
    return {mean, std::sqrt(std::max(0.0, s2 / n - mean * mean) / n)};
}

#endif
