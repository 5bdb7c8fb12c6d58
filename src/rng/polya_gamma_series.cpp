// PG(b, z) for any real b > 0 at a cost that does not grow with b: the
// first K terms of the gamma series exactly, the rest by one gamma variate
// with the same mean and variance.
//
// With c_k = 1 / (2 pi^2 (k - 1/2)^2 + z^2 / 2) the variate is
// W = sum_k c_k g_k, g_k ~ Gamma(b, 1). The draw is
// W' = sum_{k <= K} c_k g_k + G, where G is a gamma variate with the mean
// b m_K and variance b v_K of the tail R = sum_{k > K} c_k g_k. Coupling
// W and W' through their common first K terms,
//   W1(W', W) <= E|G - R| <= sd(G) + sd(R) = 2 sqrt(b v_K),
// and sd(W) = sqrt(b v), v = sum_k c_k^2, so K is the least with
// 2 sqrt(v_K / v) <= kRelativeError: the Wasserstein distance between the
// law drawn and PG(b, z) is at most kRelativeError standard deviations of
// PG(b, z), for every b. K is about 44 at z = 0 and grows like 19 |z|; it
// stops at kPolyaGammaMaxTerms (|z| about 1050), beyond which the bound
// widens while the mean and variance stay those of PG(b, z).
#include "rng/polya_gamma.h"

#include <cmath>

#include "host/interrupt.h"
#include "rng/rng.h"

namespace {

const double kPi = 3.14159265358979323846;

// tanh(x) / x, by its series near 0.
double tanh_ratio(double x)
{
    if (x < 1e-4) return 1.0 - x * x / 3.0;
    return std::tanh(x) / x;
}

}

double polya_gamma_mean1(double z)
{
    z = std::fabs(z);
    return 0.25 * tanh_ratio(0.5 * z);
}

double polya_gamma_var1(double z)
{
    z = std::fabs(z);
    if (z < 0.1) {
        // (sinh z - z) / z^3 and cosh(z / 2)^2 by their series.
        const double s = z * z;
        const double odd = 1.0 / 6.0 + s * (1.0 / 120.0 + s * (1.0 / 5040.0 + s / 362880.0));
        const double c = std::cosh(0.5 * z);
        return odd / (4.0 * c * c);
    }
    // sinh z / cosh(z / 2)^2 = 2 tanh(z / 2), which neither overflows.
    const double c = std::cosh(0.5 * z);
    return (2.0 * std::tanh(0.5 * z) - z / (c * c)) / (4.0 * z * z * z);
}

double polya_gamma_series(double b, double z, RNG& rng)
{
    if (b == 0.0) return 0.0;
    const double mean = polya_gamma_mean1(z);
    const double var = polya_gamma_var1(z);
    const double half = 0.5 * kPolyaGammaRelativeError;
    const double target = half * half * var;
    const double shift = 0.5 * z * z;
    double sum = 0.0, mean_head = 0.0, var_head = 0.0;
    for (int k = 1;; ++k) {
        const double h = k - 0.5;
        const double c = 1.0 / (2.0 * kPi * kPi * h * h + shift);
        sum += c * rng.gamma_scale(b, 1.0);
        mean_head += c;
        var_head += c * c;
        if (var - var_head <= target || k == kPolyaGammaMaxTerms) break;
        // Far out in z the loop is long, with nothing else to poll from.
        if (k % 1000 == 0) poll_interrupt();
    }
    // The tail's mean and variance per unit of b: its gamma has shape
    // b mean^2 / var and scale var / mean, formed so that a b near the
    // largest double does not overflow.
    const double mean_tail = mean - mean_head;
    const double var_tail = var - var_head;
    if (mean_tail > 0.0 && var_tail > 0.0)
        sum += rng.gamma_scale(b * (mean_tail / var_tail) * mean_tail, var_tail / mean_tail);
    else if (mean_tail > 0.0)
        sum += b * mean_tail;
    return sum;
}
