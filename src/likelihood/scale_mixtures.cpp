// The latent precisions of t and Laplace errors, and the t log likelihood
// that the draw of its degrees of freedom reads.
#include "likelihood/scale_mixtures.h"

#include <cmath>

#include "rng/rng.h"

double student_t_precision(double residual, double sig2, double df, RNG& r)
{
    const double shape = 0.5 * (df + 1.0);
    const double rate = 0.5 * (df + residual * residual / sig2);
    return r.gamma_rate(shape, rate);
}

double laplace_precision(double residual, double sig2, RNG& r)
{
    const double mean = std::sqrt(sig2) / std::fabs(residual);
    // The inverse Gaussian's arithmetic squares its mean.
    if (!(mean < 1e150)) return 1.0 / r.chisq(1.0);
    return r.igauss(mean, 1.0);
}

double student_t_log_likelihood(const double* residual, uint32_t N, double sig2, double df)
{
    const double half = 0.5 * (df + 1.0);
    const double constant = std::lgamma(half) - std::lgamma(0.5 * df) -
                            0.5 * std::log(df * 3.14159265358979323846 * sig2);
    double sum = N * constant;
    for (uint32_t i = 0; i < N; ++i)
        sum -= half * std::log1p(residual[i] * residual[i] / (df * sig2));
    return sum;
}

double log_gamma_prior_on_log(double log_x, double shape, double rate)
{
    return shape * log_x - rate * std::exp(log_x);
}
