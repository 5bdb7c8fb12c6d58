#ifndef TARNWICK_ENTRY_SCALE_STEPS_H
#define TARNWICK_ENTRY_SCALE_STEPS_H

// The scale steps of the mixing chains, shared by both schemes:
//  - draw_alpha_tau: (alpha, tau) given the coefficients with the latent
//    variables and nu integrated out (jointly when both are sampled,
//    otherwise the one that is sampled), read from slot prev and written
//    to slot next. The scheme then draws its latent variables afresh given
//    the new (alpha, tau), as the collapsed step requires.
//  - interweave_tau: the non-centred step. With z = beta / tau held (and
//    the latent variables, whose law given z does not involve tau), tau is
//    drawn from p(tau | alpha) N(y; tau X z, sig2 I), and beta becomes
//    tau z. It moves tau along the direction in which the data fix X beta,
//    which the centred draw given beta cannot.
#include <cmath>
#include <cstdint>

#include "entry/gibbs_run.h"
#include "likelihood/gaussian.h"
#include "linalg/blas_lapack.h"
#include "linalg/linalg.h"
#include "matrix/block.h"
#include "prior/alpha_tau_draw.h"
#include "model/bridge_regression.h"
#include "prior/univariate_slice.h"
#include "rng/rng.h"

// Slice updates of alpha per joint draw: more than one did not pay on the
// benchmark designs (bench/efficiency.R), as alpha given beta is already
// close to an independent draw.
const int kAlphaUpdates = 1;

inline void draw_alpha_tau(BridgeRegression& model, RNG& r, const GibbsChain& chain,
                           const GibbsParameters& par, uint32_t prev, uint32_t next)
{
    const Frame<double> beta = chain.beta[prev];
    const double alpha_prev = chain.alpha[prev](0);
    if (!par.alpha_known() && !par.tau_known()) {
        const AlphaTauPrior prior{par.alpha_a, par.alpha_b, par.nu_shape, par.nu_rate};
        const AlphaTau d = sample_alpha_tau(beta, alpha_prev, prior, r, kAlphaUpdates);
        chain.alpha[next](0) = d.alpha;
        chain.tau[next](0) = d.tau;
    } else if (!par.alpha_known()) {
        chain.alpha[next](0) = sample_alpha_given_tau(beta, par.tau_true, alpha_prev, par.alpha_a,
                                                      par.alpha_b, r, kAlphaUpdates);
    } else if (!par.tau_known()) {
        model.sample_tau_marg(chain.tau[next], beta, par.alpha_true, par.nu_shape, par.nu_rate, r);
    }
}

// In t = ln tau the conditional is
//   -alpha nu_shape t - nu_rate e^(-alpha t) - q (e^t - m / q)^2 / (2 sig2) + const,
// q = z'X'X z, m = y'X z, the likelihood written around its peak so that a
// small sig2 does not leave it as the difference of two huge numbers; a
// slice update of width 1 moves t.
inline void interweave_tau(BridgeRegression& model, RNG& r, const GibbsChain& chain,
                           const GibbsParameters& par, uint32_t next)
{
    if (par.tau_known()) return;
    Frame<double> beta = chain.beta[next];
    double& tau = chain.tau[next](0);
    const double alpha = chain.alpha[next](0);
    const double sig2 = chain.sig2[next](0);
    const uint32_t P = model.P;
    const FitTerms fit = GaussianLikelihood(model).fit_terms(beta, 0.0);
    double q = fit.q, m = fit.m;
    // beta = tau z: q and m of z from those of beta.
    q /= tau * tau;
    m /= tau;
    const double ns = par.nu_shape, nr = par.nu_rate;
    const double peak = q > 0.0 ? m / q : 0.0;
    auto log_density = [&](double t) {
        const double gap = std::exp(t) - peak;
        return -alpha * ns * t - nr * std::exp(-alpha * t) - q * gap * gap / (2.0 * sig2);
    };
    const double t = slice_update(std::log(tau), log_density, 1.0, r);
    const double ratio = std::exp(t) / tau;
    for (uint32_t j = 0; j < P; ++j) beta(j) *= ratio;
    tau = std::exp(t);
}

#endif
