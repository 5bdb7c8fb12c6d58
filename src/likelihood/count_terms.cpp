// Log likelihoods of the count families.
#include "likelihood/count_terms.h"

#include <cmath>

double log1p_exp(double x)
{
    return x > 0.0 ? x + std::log1p(std::exp(-x)) : std::log1p(std::exp(x));
}

double negative_binomial_log_likelihood(const double* y, const double* eta, uint32_t N,
                                        double size)
{
    const double log_size = std::log(size);
    double sum = -static_cast<double>(N) * std::lgamma(size);
    for (uint32_t i = 0; i < N; ++i) {
        const double psi = eta[i] - log_size;
        // log r / (r + mu) = -log(1 + exp(psi)), log mu / (r + mu) = psi - log(1 + exp(psi)).
        sum += std::lgamma(y[i] + size) - std::lgamma(y[i] + 1.0) + y[i] * psi -
               (y[i] + size) * log1p_exp(psi);
    }
    return sum;
}
