#ifndef TARNWICK_PRIOR_SCALE_DRAWS_H
#define TARNWICK_PRIOR_SCALE_DRAWS_H

// The draws of the prior's scale tau and exponent alpha given the
// coefficients alone, with the mixing variables integrated out:
//   beta_j | tau, alpha ~ exp(-|beta_j / tau|^alpha) alpha / (2 tau Gamma(1 / alpha)),
//   nu = tau^-alpha ~ Gamma(nu_shape, rate nu_rate),  alpha ~ Beta(alpha_a, alpha_b).
// The joint draw of (alpha, tau) is in prior/alpha_tau_draw.h. Powers are
// taken as exp(c ln x).
#include "matrix/frame.h"

class RNG;

namespace bridge_prior {

// tau given beta and alpha: nu ~ Gamma(P / alpha + nu_shape, nu_rate + sum |beta_j|^alpha).
void sample_tau_marg(Frame<double> tau, const Frame<double>& beta, double alpha, double nu_shape,
                     double nu_rate, RNG& r);

// n ln alpha - n lnGamma(1/alpha) - sum exp(alpha s_i), n = s.size(): the
// log likelihood of alpha given s_i = ln|beta_i / tau|.
double llh_alpha_marg(double alpha, const Frame<double>& s);

// The prior of tau given alpha that a step of alpha carries when tau is
// sampled (present), or none when tau is held.
struct TauPrior {
    bool present;
    double nu_shape;
    double nu_rate;
};

// Metropolis-Hastings step for alpha given beta and tau, uniform proposal on
// a window of half-width `width` clipped to [0, 1]: draws the proposal,
// then the uniform that accepts it.
void sample_alpha_marg(Frame<double> alpha, const Frame<double>& alpha_prev,
                       const Frame<double>& beta, double tau, double alpha_a, double alpha_b,
                       double width, const TauPrior& prior, RNG& r);

}

#endif
