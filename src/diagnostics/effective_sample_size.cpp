#include "diagnostics/effective_sample_size.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "diagnostics/autocovariance.h"

namespace {

bool all_equal(const double* x, uint64_t count)
{
    const auto range = std::minmax_element(x, x + count);
    return *range.first == *range.second;
}

// The sample variance of v (denominator length - 1), two passes.
double variance(const std::vector<double>& v)
{
    double mean = 0;
    for (double a : v) mean += a;
    mean /= double(v.size());
    double s = 0;
    for (double a : v) s += (a - mean) * (a - mean);
    return s / double(v.size() - 1);
}

}

double effective_sample_size(double* x, uint64_t m, uint64_t n, std::vector<double>& kept)
{
    if (n < 3 || all_equal(x, m * n)) return NAN;
    MeanAutocovariance acov(x, m, n);
    const double N = double(n);
    const double mean_var = acov(0) * N / (N - 1);
    double var_plus = mean_var * (N - 1) / N;
    if (m > 1) var_plus += variance(acov.means());
    auto rho = [&](uint64_t t) { return 1 - (mean_var - acov(t)) / var_plus; };

    // the autocorrelations kept, by lag, as far as the sequence goes
    kept.assign(std::min<uint64_t>(n, 64), 0.0);
    auto keep = [&](uint64_t t, double value) {
        if (t >= kept.size()) kept.resize(std::min<uint64_t>(n, 2 * t + 2), 0.0);
        kept[t] = value;
    };
    uint64_t t = 0;
    double even = 1, odd = rho(1);
    keep(0, even);
    keep(1, odd);
    while (t + 5 < n && !std::isnan(even + odd) && even + odd > 0) {
        t += 2;
        even = rho(t);
        odd = rho(t + 1);
        if (even + odd >= 0) {
            keep(t, even);
            keep(t + 1, odd);
        }
    }
    const uint64_t last = t;
    if (last >= kept.size()) kept.resize(last + 1, 0.0);
    if (even > 0) kept[last] = even;
    // monotone: no pair larger than the pair before it
    for (t = 2; t + 2 <= last; t += 2) {
        if (kept[t] + kept[t + 1] > kept[t - 2] + kept[t - 1]) {
            kept[t] = (kept[t - 2] + kept[t - 1]) / 2;
            kept[t + 1] = kept[t];
        }
    }
    // tau = -1 + 2 (rho_0 + ... + rho_{last-1}) + rho_last; with last = 0
    // the sum has rho_0 alone, as in the reference implementation (whose
    // 1:0 index selects element 1).
    double sum = 0;
    for (uint64_t l = 0; l < std::max<uint64_t>(last, 1); ++l) sum += kept[l];
    double tau = -1 + 2 * sum + kept[last];
    const double S = double(m) * N;
    tau = std::max(tau, 1 / std::log10(S));
    return S / tau;
}
