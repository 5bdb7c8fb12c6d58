// The latent and scale draws of the mixture-of-triangles scheme. Given
// omega_j and u_j, beta_j lies in the box |beta_j| < tau (1 - u_j) omega_j^(1/alpha);
// the augmented density is
//   p(beta_j, u_j, omega_j | tau, alpha)
//     ~ ((1 - alpha) + alpha omega_j) exp(-omega_j) 1{0 < u_j < 1 - |beta_j| / (tau omega_j^(1/alpha))} / tau,
// whose marginal in beta_j is the bridge prior exp(-|beta_j / tau|^alpha).
// Powers are taken as exp(c ln x), which fixes their values at 0 and infinity.
#include <algorithm>
#include <cmath>

#include "host/console.h"
#include "linalg/linalg.h"
#include "model/bridge_regression.h"
#include "model/slice_draw.h"
#include "prior/scale_from_nu.h"

void BridgeRegression::sample_u(F u, const F& beta, const F& omega, double tau, double alpha,
                                RNG& r)
{
    for (uint32_t i = 0; i < P; ++i) {
        double w = std::exp(-std::log(omega(i)) / alpha);
        double right = 1.0 - (std::fabs(beta(i)) / tau) * w;
        u(i) = r.flat(0.0, right);
        if (u(i) < 0.0) {
            console_printf("Warning: sampled negative value for u.\n");
            console_printf("%g %g %g %g\n", beta(i), omega(i), tau, right);
        }
    }
}

void BridgeRegression::sample_u_marg(F u, const F& beta, double tau, double alpha, RNG& r)
{
    for (uint32_t i = 0; i < P; ++i) u(i) = slice_draw_marg(std::fabs(beta(i)) / tau, alpha, r);
}

namespace {
// omega_i = lb + Gamma(k, 1), lb the bound that the slice puts on omega_i and
// k = 2 with probability alpha / (alpha lb + 1). When shape is given, k is
// stored there before omega_i is drawn.
void omega_sweep(uint32_t P, const Frame<double>& omega, const Frame<double>* shape,
                 const Frame<double>& beta, const Frame<double>& u, double tau, double alpha,
                 RNG& r)
{
    for (uint32_t i = 0; i < P; ++i) {
        double lb = std::exp(alpha * std::log(std::fabs(beta(i)) / ((1.0 - u(i)) * tau)));
        double p2 = alpha / (alpha * lb + 1.0);
        double k = r.unif() > p2 ? 1.0 : 2.0;
        if (shape) (*shape)(i) = k;
        omega(i) = r.gamma_rate(k, 1.0) + lb;
    }
}
}

void BridgeRegression::sample_omega(F omega, const F& beta, const F& u, double tau,
                                    double alpha, RNG& r)
{
    omega_sweep(P, omega, nullptr, beta, u, tau, alpha, r);
}

void BridgeRegression::sample_omega(F omega, F shape, const F& beta, const F& u, double tau,
                                    double alpha, RNG& r)
{
    omega_sweep(P, omega, &shape, beta, u, tau, alpha, r);
}

void BridgeRegression::sample_tau_tri(F tau, const F& beta, const F& u, const F& omega,
                                      double alpha, double tau_shape, double tau_rate, RNG& r)
{
    // m: the smallest tau that keeps every coefficient in its box.
    double m = -1.0;
    for (uint32_t i = 0; i < P; ++i) {
        double c = std::fabs(beta(i)) / (std::exp(std::log(omega(i)) / alpha) * (1.0 - u(i)));
        if (c > m) m = c;
    }
    double x = r.rtgamma_rate(P * 0.5 + tau_shape, tau_rate, 1.0 / (m * m));
    tau(0) = std::sqrt(1.0 / x);
}

void BridgeRegression::sample_tau_marg(F tau, const F& beta, double alpha, double nu_shape,
                                       double nu_rate, RNG& r)
{
    double shape = static_cast<double>(P) / alpha + nu_shape;
    double rate = nu_rate;
    for (uint32_t i = 0; i < P; ++i) rate += std::exp(std::log(std::fabs(beta(i))) * alpha);
    double nu = r.gamma_rate(shape, rate);
    tau(0) = tau_from_nu(nu, alpha);
}

double BridgeRegression::llh_alpha_marg(double alpha, const F& s, RNG&)
{
    double n = static_cast<double>(s.size());
    double sum = 0.0;
    for (uint32_t i = 0; i < s.size(); ++i) sum += std::exp(s(i) * alpha);
    return n * std::log(alpha) - n * RNG::Gamma(1.0 / alpha, 1) - sum;
}

namespace {
// ln p(tau | alpha) up to a constant in alpha, for nu = tau^-alpha ~
// Gamma(nu_shape, nu_rate): Gamma(tau^-alpha; nu_shape, nu_rate) alpha tau^(-alpha-1).
double log_tau_prior(double tau, double alpha, double nu_shape, double nu_rate)
{
    double log_tau = std::log(tau);
    double nu = std::exp(-alpha * log_tau);
    return (nu_shape - 1.0) * (-alpha * log_tau) - nu_rate * nu + std::log(alpha) -
           (alpha + 1.0) * log_tau;
}

struct TauPrior {
    bool present;
    double nu_shape;
    double nu_rate;
};

void alpha_step(BridgeRegression& model, Frame<double> alpha, const Frame<double>& alpha_prev,
                const Frame<double>& beta, double tau, RNG& r, double alpha_a, double alpha_b,
                double width, const TauPrior& prior)
{
    Block<double> s(model.P, 1, 1);
    for (uint32_t i = 0; i < model.P; ++i) s(i) = std::log(std::fabs(beta(i) / tau));

    double a0 = alpha_prev(0);
    double lo = std::max(a0 - width, 0.0);
    double hi = std::min(a0 + width, 1.0);
    double a1 = r.flat(lo, hi);
    double lo1 = std::max(a1 - width, 0.0);
    double hi1 = std::min(a1 + width, 1.0);

    double log_ratio = model.llh_alpha_marg(a1, s, r) - model.llh_alpha_marg(a0, s, r) +
                       std::log(RNG::d_beta(a1, alpha_a, alpha_b)) -
                       std::log(RNG::d_beta(a0, alpha_a, alpha_b)) + std::log(hi - lo) -
                       std::log(hi1 - lo1);
    if (prior.present)
        log_ratio += log_tau_prior(tau, a1, prior.nu_shape, prior.nu_rate) -
                     log_tau_prior(tau, a0, prior.nu_shape, prior.nu_rate);

    alpha(0) = a1;
    // A NaN ratio keeps the proposal, as the comparison fails.
    if (r.unif() > std::exp(log_ratio)) alpha(0) = a0;
}
}

void BridgeRegression::sample_alpha_marg(F alpha, const F& alpha_prev, const F& beta,
                                         double tau, RNG& r, double alpha_a, double alpha_b,
                                         double width)
{
    alpha_step(*this, alpha, alpha_prev, beta, tau, r, alpha_a, alpha_b, width,
               TauPrior{false, 0.0, 0.0});
}

void BridgeRegression::sample_alpha_marg(F alpha, const F& alpha_prev, const F& beta,
                                         double tau, RNG& r, double alpha_a, double alpha_b,
                                         double width, double nu_shape, double nu_rate)
{
    alpha_step(*this, alpha, alpha_prev, beta, tau, r, alpha_a, alpha_b, width,
               TauPrior{true, nu_shape, nu_rate});
}

void BridgeRegression::sample_sig2(F sig2, const F& beta, double sig2_shape, double sig2_scale,
                                   RNG& r)
{
    const double rss = residual_ss(beta);
    // An output without an element is refused before the draw.
    double& out = sig2(0);
    out = r.igamma(N * 0.5 + sig2_shape, rss * 0.5 + sig2_scale);
}
