// The data-free draws of the mixture of normals.
#include "prior/normal_mixture.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "rng/rng.h"
#include "rng/tilted_stable.h"
#include "rng/tilted_stable_batch.h"

namespace {

[[noreturn]] void refuse_tilt(uint32_t j, double beta, double tau, double alpha)
{
    char text[400];
    std::snprintf(text, sizeof text,
                  "the tilt (beta_j / tau)^2 of the normal mixture is outside the range of "
                  "doubles (coefficient %u = %g, tau = %g, alpha = %g): tau is too small for "
                  "this scheme; a larger alpha, a prior of nu = tau^-alpha nearer 1, or the "
                  "triangle mixture avoids it",
                  j + 1, beta, tau, alpha);
    throw std::runtime_error(text);
}

// A tilt beta_j^2 / tau^2 beyond the doubles (tau^2 rounds to 0 for tau
// below about 1e-154, as a small alpha makes it) would give a NaN mixing
// variable and NaN from then on; it is refused before anything is drawn.
template <class Draw>
void lambda_draws(Frame<double> lambda, const Frame<double>& beta, double alpha, double tau,
                  Draw draw)
{
    for (uint32_t j = 0; j < beta.rows; ++j) {
        double h = beta(j) * beta(j) / (tau * tau);
        if (!std::isfinite(h)) refuse_tilt(j, beta(j), tau, alpha);
        lambda(j) = 2.0 * draw(h);
    }
}

}

namespace bridge_prior {

void sample_lambda(Frame<double> lambda, const Frame<double>& beta, double alpha, double tau,
                   RNG& r)
{
    lambda_draws(lambda, beta, alpha, tau,
                 [&](double h) { return retstable_LD(h, alpha / 2.0, r, 1.0); });
}

void sample_lambda_batched(Frame<double> lambda, const Frame<double>& beta, double alpha,
                           double tau, RNG& r)
{
    TiltedStableBatch stable(alpha / 2.0);
    lambda_draws(lambda, beta, alpha, tau, [&](double h) { return stable.draw(h, r); });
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
