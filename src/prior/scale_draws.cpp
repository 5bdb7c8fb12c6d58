// The draws of tau and alpha given the coefficients.
#include "prior/scale_draws.h"

#include <algorithm>
#include <cmath>

#include "matrix/block.h"
#include "prior/scale_from_nu.h"
#include "rng/rng.h"

namespace bridge_prior {

void sample_tau_marg(Frame<double> tau, const Frame<double>& beta, double alpha, double nu_shape,
                     double nu_rate, RNG& r)
{
    double shape = static_cast<double>(beta.rows) / alpha + nu_shape;
    double rate = nu_rate;
    // A zero coefficient adds nothing: its log is -infinity, and exp brings that back to 0.
    for (uint32_t i = 0; i < beta.rows; ++i) rate += std::exp(std::log(std::fabs(beta(i))) * alpha);
    double nu = r.gamma_rate(shape, rate);
    // Throws when tau would round to 0 or infinity, in which case tau(0) keeps its old value. For
    // nu = 4 and alpha = 0.5 tau is 1/16.
    tau(0) = tau_from_nu(nu, alpha);
}

double llh_alpha_marg(double alpha, const Frame<double>& s)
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
    // The last two terms are the log Jacobian of nu = tau^-alpha. They depend on alpha, so they do
    // not cancel between two values of alpha.
    return (nu_shape - 1.0) * (-alpha * log_tau) - nu_rate * nu + std::log(alpha) -
           (alpha + 1.0) * log_tau;
}
}

void sample_alpha_marg(Frame<double> alpha, const Frame<double>& alpha_prev,
                       const Frame<double>& beta, double tau, double alpha_a, double alpha_b,
                       double width, const TauPrior& prior, RNG& r)
{
    Block<double> s(beta.rows, 1, 1);
    // beta and tau are held during the step, so these logs serve both likelihood evaluations.
    for (uint32_t i = 0; i < beta.rows; ++i) s(i) = std::log(std::fabs(beta(i) / tau));

    // Copied before alpha(0) is written, so a rejected proposal can restore it even if both frames
    // share storage.
    double a0 = alpha_prev(0);
    double lo = std::max(a0 - width, 0.0);
    double hi = std::min(a0 + width, 1.0);
    double a1 = r.flat(lo, hi);
    // The window around the proposal is needed for the reverse move, since clipping can make the
    // two lengths differ. With width 0.1, a0 = 0.95 gives [0.85, 1.0] and a1 = 0.88 gives [0.78,
    // 0.98].
    double lo1 = std::max(a1 - width, 0.0);
    double hi1 = std::min(a1 + width, 1.0);

    // The window lengths enter as forward over reverse, because each proposal density is one over
    // its length; lengths 0.15 and 0.2 add ln 0.75.
    double log_ratio = llh_alpha_marg(a1, s) - llh_alpha_marg(a0, s) +
                       std::log(RNG::d_beta(a1, alpha_a, alpha_b)) -
                       std::log(RNG::d_beta(a0, alpha_a, alpha_b)) + std::log(hi - lo) -
                       std::log(hi1 - lo1);
    // The gamma prior is on tau^-alpha, so for a sampled tau its density changes with alpha and
    // belongs in the ratio.
    if (prior.present)
        log_ratio += log_tau_prior(tau, a1, prior.nu_shape, prior.nu_rate) -
                     log_tau_prior(tau, a0, prior.nu_shape, prior.nu_rate);

    alpha(0) = a1;
    // A NaN ratio keeps the proposal, as the comparison fails.
    if (r.unif() > std::exp(log_ratio)) alpha(0) = a0;
}

}
