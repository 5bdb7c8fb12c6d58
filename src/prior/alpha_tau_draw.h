#ifndef TARNWICK_PRIOR_ALPHA_TAU_DRAW_H
#define TARNWICK_PRIOR_ALPHA_TAU_DRAW_H

// The exponent alpha and the scale tau of the bridge prior drawn jointly
// given the coefficients alone, under
//   beta_j | tau, alpha ~ exp(-|beta_j / tau|^alpha) / (2 tau Gamma(1 + 1/alpha)),
//   nu = tau^-alpha ~ Gamma(nu_shape, rate nu_rate),  alpha ~ Beta(alpha_a, alpha_b).
// With nu integrated out, S(alpha) = sum_j |beta_j|^alpha and a = nu_shape,
//   ln p(alpha | beta) = ln p(alpha) - P ln Gamma(1 + 1/alpha)
//                        + ln Gamma(a + P/alpha) - (a + P/alpha) ln(nu_rate + S(alpha)) + const,
// and nu | alpha, beta ~ Gamma(a + P/alpha, nu_rate + S(alpha)), tau = nu^(-1/alpha).
// Drawing alpha from the first (slice updates on logit(alpha)) and then tau
// from the second is a draw of (alpha, tau) from their joint conditional,
// which does not feel the strong alpha-tau dependence that slows a step of
// alpha given tau. Nothing here reads the data: any sampler whose
// coefficients carry the bridge prior can call it, before it refreshes the
// latent variables that depend on tau and alpha.
#include "matrix/frame.h"
#include "rng/rng.h"

struct AlphaTauPrior {
    double alpha_a;   // alpha ~ Beta(alpha_a, alpha_b) on (0, 1)
    double alpha_b;
    double nu_shape;  // nu = tau^-alpha ~ Gamma(nu_shape, rate nu_rate)
    double nu_rate;
};

struct AlphaTau {
    double alpha;
    double tau;
};

// ln p(alpha | beta) with nu integrated out, up to a constant, for alpha in
// (0, 1); -inf outside. beta is any frame of P coefficients.
double log_alpha_marginal(double alpha, const Frame<double>& beta, const AlphaTauPrior& prior);

// ln p(alpha | beta, tau) up to a constant, for tau held:
// ln p(alpha) - P ln Gamma(1 + 1/alpha) - sum_j |beta_j / tau|^alpha.
double log_alpha_given_tau(double alpha, const Frame<double>& beta, double tau,
                           double alpha_a, double alpha_b);

// The joint draw: `updates` (at least 1) slice updates of alpha from
// alpha_prev in (0, 1), then tau given that alpha. Draws 3 + k variates per
// slice update (k proposals, usually 1 to 3) and one gamma variate.
AlphaTau sample_alpha_tau(const Frame<double>& beta, double alpha_prev,
                          const AlphaTauPrior& prior, RNG& r, int updates = 1);

// alpha given beta and a held tau, by `updates` slice updates on logit(alpha).
double sample_alpha_given_tau(const Frame<double>& beta, double tau, double alpha_prev,
                              double alpha_a, double alpha_b, RNG& r, int updates = 1);

#endif
