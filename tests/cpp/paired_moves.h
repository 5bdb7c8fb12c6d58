#ifndef TARNWICK_TESTS_PAIRED_MOVES_H
#define TARNWICK_TESTS_PAIRED_MOVES_H

// What the tests of a move that should leave a posterior invariant share:
// exact posterior draws come from the prior by rejection with the
// Gaussian likelihood exp(-|y - X beta|^2 / (2 sig2)), and the mean of
// the paired changes the move makes must be within 5 standard errors of 0.
#include <cmath>
#include <vector>

// |y - X beta|^2, X column-major with y.size() rows.
inline double residual_ss(const std::vector<double>& x, const std::vector<double>& y,
                          const std::vector<double>& beta)
{
    const size_t N = y.size();
    double rss = 0.0;
    for (size_t i = 0; i < N; ++i) {
        double e = y[i];
        for (size_t j = 0; j < beta.size(); ++j) e -= x[j * N + i] * beta[j];
        rss += e * e;
    }
    return rss;
}

struct PairedMean {
    double mean, se;
    bool near_zero() const { return std::fabs(mean) < 5.0 * se; }
};

inline PairedMean paired_mean(const std::vector<double>& changes)
{
    const double n = static_cast<double>(changes.size());
    double mean = 0.0, sq = 0.0;
    for (double v : changes) mean += v;
    mean /= n;
    for (double v : changes) sq += (v - mean) * (v - mean);
    return {mean, std::sqrt(sq / (n - 1.0) / n)};
}

#endif
