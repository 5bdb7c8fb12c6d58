#ifndef TARNWICK_SAMPLER_TRIANGLE_CHAINS_H
#define TARNWICK_SAMPLER_TRIANGLE_CHAINS_H

// The Gibbs drivers of the mixture-of-triangles scheme, for a general and
// for an orthogonal design, and its mixing chain. Output frames are
// P x 1 x nsamp (beta, u, omega, shape; the latent ones may have a single
// slot, see sampler/trace.h) and 1 x 1 x nsamp (sig2, tau, alpha); nsamp
// is beta.mats. Each runs `burn` burn-in iterations and returns the
// seconds of the sampling phase; control (thinning, errors, the model
// build, a continued chain) defaults to the host entries' run.
#include <cstdint>

#include "matrix/frame.h"
#include "sampler/run_settings.h"

double bridge_regression(Frame<double>& beta, Frame<double>& u, Frame<double>& omega,
                         Frame<double>& shape, Frame<double>& sig2, Frame<double>& tau,
                         Frame<double>& alpha, const Frame<double>& y, const Frame<double>& X,
                         double sig2_shape, double sig2_scale, double nu_shape, double nu_rate,
                         double alpha_a, double alpha_b, double sig2_true, double tau_true,
                         double alpha_true, uint32_t burn, int niter, bool use_hmc,
                         const GibbsControl& control = GibbsControl());

double bridge_regression_ortho(Frame<double>& beta, Frame<double>& u, Frame<double>& omega,
                               Frame<double>& shape, Frame<double>& sig2, Frame<double>& tau,
                               Frame<double>& alpha, const Frame<double>& y,
                               const Frame<double>& X, double sig2_shape, double sig2_scale,
                               double nu_shape, double nu_rate, double alpha_a, double alpha_b,
                               double sig2_true, double tau_true, double alpha_true,
                               uint32_t burn, const GibbsControl& control = GibbsControl());

// The mixing chain: the same posterior and output frames, but every
// iteration starts with (alpha, tau) drawn jointly given the coefficients,
// draws the boxes afresh given them, sweeps the coefficients coordinate by
// coordinate (niter + 1 rounds) and ends with the non-centred tau step.
// The orthogonal design changes only the banner.
double bridge_regression_improved(Frame<double>& beta, Frame<double>& u, Frame<double>& omega,
                                  Frame<double>& shape, Frame<double>& sig2, Frame<double>& tau,
                                  Frame<double>& alpha, const Frame<double>& y,
                                  const Frame<double>& X, const GibbsParameters& par,
                                  uint32_t burn, bool ortho, int niter,
                                  const GibbsControl& control = GibbsControl());

#endif
