#ifndef TARNWICK_ENTRY_TRIANGLE_SAMPLER_H
#define TARNWICK_ENTRY_TRIANGLE_SAMPLER_H

// The Gibbs drivers of the mixture-of-triangles scheme, for a general and
// for an orthogonal design. Output frames are P x 1 x nsamp (beta, u, omega,
// shape) and 1 x 1 x nsamp (sig2, tau, alpha); nsamp is beta.mats. Both
// return the seconds of the sampling phase.
#include <cstdint>

#include "entry/gibbs_control.h"
#include "matrix/frame.h"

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
                               uint32_t burn,
                               const GibbsControl& control = GibbsControl());

#endif
