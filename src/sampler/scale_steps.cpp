// The steps of tau, sig2 and alpha.
#include "sampler/scale_steps.h"

#include <cmath>

#include "prior/alpha_tau_draw.h"
#include "prior/scale_draws.h"
#include "prior/univariate_slice.h"
#include "rng/rng.h"

namespace {

// Slice updates of alpha per joint draw: more than one did not pay on the
// benchmark designs (bench/efficiency.R), as alpha given beta is already
// close to an independent draw.
const int kAlphaUpdates = 1;

// Half-width of the uniform proposal of the alpha step.
const double kAlphaWidth = 0.1;

}

void TauStep::run(const ChainSlot& prev, const ChainSlot& next, RNG& r)
{
    if (par_.tau_known()) return;
    bridge_prior::sample_tau_marg(next.tau, prev.beta, prev.alpha(0), par_.nu_shape,
                                  par_.nu_rate, r);
}

void Sig2Step::run(const ChainSlot& prev, const ChainSlot& next, RNG& r)
{
    if (par_.sig2_known()) return;
    next.sig2(0) =
        likelihood_.draw_scale(prev.beta, prev.intercept(0), {par_.sig2_shape, par_.sig2_scale}, r);
}

// When tau is known it is a constant and the plain ratio is the right one.
void AlphaStep::run(const ChainSlot& prev, const ChainSlot& next, RNG& r)
{
    if (par_.alpha_known()) return;
    const bridge_prior::TauPrior tau_prior{!par_.tau_known(), par_.nu_shape, par_.nu_rate};
    bridge_prior::sample_alpha_marg(next.alpha, prev.alpha, next.beta, next.tau(0),
                                    par_.alpha_a, par_.alpha_b, kAlphaWidth, tau_prior, r);
}

void AlphaTauStep::run(const ChainSlot& prev, const ChainSlot& next, RNG& r)
{
    const double alpha_prev = prev.alpha(0);
    if (!par_.alpha_known() && !par_.tau_known()) {
        const AlphaTauPrior prior{par_.alpha_a, par_.alpha_b, par_.nu_shape, par_.nu_rate};
        const AlphaTau d = sample_alpha_tau(prev.beta, alpha_prev, prior, r, kAlphaUpdates);
        next.alpha(0) = d.alpha;
        next.tau(0) = d.tau;
    } else if (!par_.alpha_known()) {
        next.alpha(0) = sample_alpha_given_tau(prev.beta, par_.tau_true, alpha_prev, par_.alpha_a,
                                             par_.alpha_b, r, kAlphaUpdates);
    } else if (!par_.tau_known()) {
        bridge_prior::sample_tau_marg(next.tau, prev.beta, par_.alpha_true,
                                      par_.nu_shape, par_.nu_rate, r);
    }
}

// In t = ln tau the conditional is
//   -alpha nu_shape t - nu_rate e^(-alpha t) - q (e^t - m / q)^2 / (2 sig2) + const,
// q and m the fit terms of z = beta / tau, the likelihood written around its
// peak so that a small sig2 does not leave it as the difference of two huge
// numbers; a slice update of width 1 moves t.
void InterweaveTauStep::run(const ChainSlot&, const ChainSlot& next, RNG& r)
{
    if (par_.tau_known()) return;
    Frame<double> beta = next.beta;
    double& tau = next.tau(0);
    const double alpha = next.alpha(0);
    const double sig2 = next.sig2(0);
    const FitTerms fit = likelihood_.fit_terms(beta, next.intercept(0));
    // beta = tau z: q and m of z from those of beta.
    const double q = fit.q / (tau * tau);
    const double m = fit.m / tau;
    const double ns = par_.nu_shape, nr = par_.nu_rate;
    const double peak = q > 0.0 ? m / q : 0.0;
    auto log_density = [&](double t) {
        const double gap = std::exp(t) - peak;
        return -alpha * ns * t - nr * std::exp(-alpha * t) - q * gap * gap / (2.0 * sig2);
    };
    const double t = slice_update(std::log(tau), log_density, 1.0, r);
    const double ratio = std::exp(t) / tau;
    for (uint32_t j = 0; j < beta.rows; ++j) beta(j) *= ratio;
    tau = std::exp(t);
}
