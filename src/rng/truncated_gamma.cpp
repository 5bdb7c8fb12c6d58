// Gamma variates restricted to (0, right] or to [trunc, inf). The right-
// truncated draw rescales to (0, 1), where a gamma variable of shape a and
// rate b is a mixture of Beta(a, K) variables over K = 1, 2, ... with
// weights that can be summed term by term.
#include <cmath>
#include <limits>

#include "host/console.h"
#include "host/interrupt.h"
#include "rng/rng.h"

namespace {
const double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Term k of the mixture with ln P(G <= 1) already computed.
double omega_term(int k, double a, double b, double log_p1)
{
    const double kd = static_cast<double>(k);
    return std::exp((kd + a - 1.0) * std::log(b) - b - BasicRNG::Gamma(kd + a, 1) - log_p1);
}
}

double RNG::omega_k(int k, double a, double b)
{
    return omega_term(k, a, b, p_gamma_rate(1.0, a, b, 1));
}

double RNG::right_tgamma_beta(double a, double b)
{
    const double log_p1 = p_gamma_rate(1.0, a, b, 1);
    const double u = unif();
    int k = 1;
    double cdf = omega_term(1, a, b, log_p1);
    while (u > cdf) {
        ++k;
        const double next = cdf + omega_term(k, a, b, log_p1);
        // Past the largest term (k + a > b) the terms only shrink: once one
        // no longer changes the sum, the sum has converged in floating
        // point, and rounding may have left it just below u.
        if (next == cdf && k + a > b) break;
        cdf = next;
        if (k % 100000 == 0) {
            console_printf("right_tgamma_beta (itr k=%i): a=%g, b=%g, u=%g, cdf=%g\n", k, a, b, u, cdf);
            poll_interrupt();
        }
    }
    return Rf_beta(a, static_cast<double>(k));
}

double RNG::rtgamma_rate(double shape, double rate, double right)
{
    const double b = rate * right;
    const double p = p_gamma_rate(1.0, shape, b, 0);
    double y;
    if (p > 0.95) {
        do {
            y = gamma_rate(shape, b);
        } while (y > 1.0);
    } else {
        y = right_tgamma_beta(shape, b);
    }
    return y * right;
}

double RNG::ltgamma(double shape, double rate, double trunc)
{
    if (trunc <= 0) {
        console_printf("ltgamma: trunc = %g < 0\n", trunc);
        return 0;
    }
    if (shape < 1) {
        console_printf("ltgamma: shape = %g < 1\n", shape);
        return 0;
    }
    // Without a positive rate there is no such distribution (and the
    // rejection test below would never succeed).
    if (!(rate > 0)) return not_a_number;
    if (shape == 1) return trunc + expon_rate(1.0) / rate;

    // Shifted exponential proposal on the scale of rate * x.
    const double beta = rate * trunc;
    if (!std::isfinite(beta) || !std::isfinite(shape)) return not_a_number;
    const double eta = (beta - shape + std::sqrt((beta - shape) * (beta - shape) + 4.0 * beta)) / (2.0 * beta);
    const double log_max = (shape - 1.0) * std::log((shape - 1.0) / (1.0 - eta)) - (shape - 1.0);
    while (true) {
        const double e = expon_rate(1.0);
        const double u = unif();
        const double x = beta + e / eta;
        if (std::log(u) <= (shape - 1.0) * std::log(x) - (1.0 - eta) * x - log_max) return x / beta * trunc;
    }
}
