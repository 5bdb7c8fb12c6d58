// The data-free draws of the mixture of normals.
#include "prior/normal_mixture.h"

#include <cmath>

#include "rng/rng.h"
#include "rng/tilted_stable.h"

namespace bridge_prior {

void sample_lambda(Frame<double> lambda, const Frame<double>& beta, double alpha, double tau,
                   RNG& r)
{
    for (uint32_t j = 0; j < beta.rows; ++j) {
        double h = beta(j) * beta(j) / (tau * tau);
        lambda(j) = 2.0 * retstable_LD(h, alpha / 2.0, r, 1.0);
    }
}

// Given the lambdas the conditional of 1 / tau^2 is again a gamma.
void sample_tau_stable(Frame<double> tau, const Frame<double>& beta, const Frame<double>& lambda,
                       double tau_shape, double tau_rate, RNG& r)
{
    double shape = 0.5 * beta.rows + tau_shape;
    double rate = tau_rate;
    for (uint32_t j = 0; j < beta.rows; ++j) rate += 0.5 * beta(j) * beta(j) * lambda(j);
    double g = r.gamma_rate(shape, rate);
    tau(0) = std::sqrt(1.0 / g);
}

}
