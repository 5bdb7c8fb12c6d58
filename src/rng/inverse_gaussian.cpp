// The inverse-Gaussian variate, by the transformation method of Michael,
// Schucany and Haas (one normal draw, one choice of root), and its
// distribution function.
#include <cmath>

#include "rng/rng.h"

double RNG::igauss(double mu, double lambda)
{
    const double n = norm(0.0, 1.0);
    const double y = n * n;
    const double w = mu + 0.5 * mu * mu * y / lambda;
    // w - sqrt(w^2 - mu^2), in the form that does not cancel when mu is
    // large against lambda.
    const double x = mu * mu / (w + std::sqrt(w * w - mu * mu));
    const double u = unif();
    if (u > mu / (mu + x)) return mu * mu / x;
    return x;
}

double RNG::p_igauss(double x, double mu, double lambda)
{
    const double r = std::sqrt(lambda / x);
    return p_norm(r * (x / mu - 1.0), 0) + std::exp(2.0 * lambda / mu) * p_norm(-r * (x / mu + 1.0), 0);
}
