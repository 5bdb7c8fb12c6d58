// The joint draw of (alpha, tau) given the coefficients; see the header for
// the densities. Powers are taken as exp(alpha ln|beta_j|), which gives 0 for
// a zero coefficient.
#include "model/alpha_tau_draw.h"

#include <cmath>
#include <limits>
#include <vector>

#include "model/univariate_slice.h"
#include "prior/scale_from_nu.h"

namespace {

const double kNegInf = -std::numeric_limits<double>::infinity();
// Slice width on logit(alpha): of the order of the posterior spread of
// logit(alpha) on the designs at hand; the stepping out corrects the rest.
const double kLogitWidth = 1.0;

// ln|beta_j| for every coefficient, read once per draw.
std::vector<double> log_abs(const Frame<double>& beta)
{
    std::vector<double> out(beta.size());
    for (uint32_t j = 0; j < beta.size(); ++j) out[j] = std::log(std::fabs(beta(j)));
    return out;
}

double power_sum(const std::vector<double>& log_b, double alpha)
{
    double s = 0.0;
    for (double l : log_b) s += std::exp(alpha * l);
    return s;
}

double log_beta_prior(double alpha, double a, double b)
{
    return (a - 1.0) * std::log(alpha) + (b - 1.0) * std::log1p(-alpha);
}

double marginal(double alpha, const std::vector<double>& log_b, const AlphaTauPrior& prior)
{
    if (!(alpha > 0.0 && alpha < 1.0)) return kNegInf;
    const double P = static_cast<double>(log_b.size());
    const double shape = prior.nu_shape + P / alpha;
    return log_beta_prior(alpha, prior.alpha_a, prior.alpha_b) -
           P * RNG::Gamma(1.0 + 1.0 / alpha, 1) + RNG::Gamma(shape, 1) -
           shape * std::log(prior.nu_rate + power_sum(log_b, alpha));
}

double given_tau(double alpha, const std::vector<double>& log_b_over_tau, double alpha_a,
                 double alpha_b)
{
    if (!(alpha > 0.0 && alpha < 1.0)) return kNegInf;
    const double P = static_cast<double>(log_b_over_tau.size());
    return log_beta_prior(alpha, alpha_a, alpha_b) - P * RNG::Gamma(1.0 + 1.0 / alpha, 1) -
           power_sum(log_b_over_tau, alpha);
}

// Slice updates of x = logit(alpha) under ln p(alpha) + ln(alpha (1 - alpha)),
// the density of x; an alpha that rounds to 0 or 1 is outside.
template <class AlphaDensity>
double logit_slice(double alpha_prev, AlphaDensity&& density, int updates, RNG& r)
{
    auto on_logit = [&](double x) {
        const double alpha = 1.0 / (1.0 + std::exp(-x));
        if (!(alpha > 0.0 && alpha < 1.0)) return kNegInf;
        return density(alpha) + std::log(alpha) + std::log1p(-alpha);
    };
    double x = std::log(alpha_prev) - std::log1p(-alpha_prev);
    for (int k = 0; k < (updates < 1 ? 1 : updates); ++k)
        x = slice_update(x, on_logit, kLogitWidth, r);
    return 1.0 / (1.0 + std::exp(-x));
}

}

double log_alpha_marginal(double alpha, const Frame<double>& beta, const AlphaTauPrior& prior)
{
    return marginal(alpha, log_abs(beta), prior);
}

double log_alpha_given_tau(double alpha, const Frame<double>& beta, double tau, double alpha_a,
                           double alpha_b)
{
    std::vector<double> l = log_abs(beta);
    for (double& v : l) v -= std::log(tau);
    return given_tau(alpha, l, alpha_a, alpha_b);
}

AlphaTau sample_alpha_tau(const Frame<double>& beta, double alpha_prev,
                          const AlphaTauPrior& prior, RNG& r, int updates)
{
    const std::vector<double> l = log_abs(beta);
    const double alpha = logit_slice(
        alpha_prev, [&](double a) { return marginal(a, l, prior); }, updates, r);
    const double shape = prior.nu_shape + static_cast<double>(l.size()) / alpha;
    const double nu = r.gamma_rate(shape, prior.nu_rate + power_sum(l, alpha));
    return {alpha, tau_from_nu(nu, alpha)};
}

double sample_alpha_given_tau(const Frame<double>& beta, double tau, double alpha_prev,
                              double alpha_a, double alpha_b, RNG& r, int updates)
{
    std::vector<double> l = log_abs(beta);
    for (double& v : l) v -= std::log(tau);
    return logit_slice(
        alpha_prev, [&](double a) { return given_tau(a, l, alpha_a, alpha_b); }, updates, r);
}
