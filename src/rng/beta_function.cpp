/*
 * Forms the beta function in logs, so large gammas cannot overflow.
 */
#include "rng/rng.h"

#include <cmath>

double RNG::Beta(double a, double b, bool use_log)
{
    const double log_beta = Gamma(a, 1) + Gamma(b, 1) - Gamma(a + b, 1);
    return use_log ? log_beta : std::exp(log_beta);
}
