// The latent and scale draws of the mixture-of-triangles scheme and the
// sig2 draw. Those that read no data are the prior's (src/prior); the
// model's operations call them with its P coefficients.
#include <cmath>

#include "model/bridge_regression.h"
#include "prior/scale_draws.h"
#include "prior/triangle_mixture.h"
#include "rng/rng.h"

void BridgeRegression::sample_u(F u, const F& beta, const F& omega, double tau, double alpha,
                                RNG& r)
{
    bridge_prior::sample_u(u, beta, omega, tau, alpha, r);
}

void BridgeRegression::sample_u_marg(F u, const F& beta, double tau, double alpha, RNG& r)
{
    bridge_prior::sample_u_marg(u, beta, tau, alpha, r);
}

void BridgeRegression::sample_omega(F omega, const F& beta, const F& u, double tau,
                                    double alpha, RNG& r)
{
    bridge_prior::sample_omega(omega, nullptr, beta, u, tau, alpha, r);
}

void BridgeRegression::sample_omega(F omega, F shape, const F& beta, const F& u, double tau,
                                    double alpha, RNG& r)
{
    bridge_prior::sample_omega(omega, &shape, beta, u, tau, alpha, r);
}

void BridgeRegression::sample_tau_tri(F tau, const F& beta, const F& u, const F& omega,
                                      double alpha, double tau_shape, double tau_rate, RNG& r)
{
    bridge_prior::sample_tau_tri(tau, beta, u, omega, alpha, tau_shape, tau_rate, r);
}

void BridgeRegression::sample_tau_marg(F tau, const F& beta, double alpha, double nu_shape,
                                       double nu_rate, RNG& r)
{
    bridge_prior::sample_tau_marg(tau, beta, alpha, nu_shape, nu_rate, r);
}

double BridgeRegression::llh_alpha_marg(double alpha, const F& s, RNG&)
{
    return bridge_prior::llh_alpha_marg(alpha, s);
}

void BridgeRegression::sample_alpha_marg(F alpha, const F& alpha_prev, const F& beta,
                                         double tau, RNG& r, double alpha_a, double alpha_b,
                                         double width)
{
    bridge_prior::sample_alpha_marg(alpha, alpha_prev, beta, tau, alpha_a, alpha_b, width,
                                    bridge_prior::TauPrior{false, 0.0, 0.0}, r);
}

void BridgeRegression::sample_alpha_marg(F alpha, const F& alpha_prev, const F& beta,
                                         double tau, RNG& r, double alpha_a, double alpha_b,
                                         double width, double nu_shape, double nu_rate)
{
    bridge_prior::sample_alpha_marg(alpha, alpha_prev, beta, tau, alpha_a, alpha_b, width,
                                    bridge_prior::TauPrior{true, nu_shape, nu_rate}, r);
}

void BridgeRegression::sample_sig2(F sig2, const F& beta, double sig2_shape, double sig2_scale,
                                   RNG& r)
{
    const double rss = residual_ss(beta);
    // An output without an element is refused before the draw.
    double& out = sig2(0);
    out = r.igamma(N * 0.5 + sig2_shape, rss * 0.5 + sig2_scale);
}
