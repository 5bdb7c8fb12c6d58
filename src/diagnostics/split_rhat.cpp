/*
 * Gathers each chain's mean and sample variance, then sets the spread of the means against the
 * average variance, leaving x unchanged.
 */
#include "diagnostics/split_rhat.h"

#include <algorithm>
#include <cmath>
#include <vector>

double potential_scale_reduction(const double* x, uint64_t m, uint64_t n)
{
    // Below these sizes the divisors n - 1 and m - 1 would be zero.
    if (n < 2 || m < 2) return NAN;
    const auto range = std::minmax_element(x, x + m * n);
    if (*range.first == *range.second) return NAN;
    std::vector<double> means(m);
    double within = 0;
    for (uint64_t c = 0; c < m; ++c) {
        const double* y = x + c * n;
        double s = 0;
        for (uint64_t i = 0; i < n; ++i) s += y[i];
        const double mean = s / double(n);
        double ss = 0;
        for (uint64_t i = 0; i < n; ++i) ss += (y[i] - mean) * (y[i] - mean);
        means[c] = mean;
        within += ss / double(n - 1);
    }
    within /= double(m);
    double grand = 0;
    for (double a : means) grand += a;
    grand /= double(m);
    double spread = 0;
    for (double a : means) spread += (a - grand) * (a - grand);
    const double between = double(n) * spread / double(m - 1);
    // Chains {0, 2} and {2, 4} have within = 2 and between = 4, giving sqrt((2 + 2 - 1) / 2),
    // about 1.22.
    return std::sqrt((between / within + double(n) - 1) / double(n));
}
