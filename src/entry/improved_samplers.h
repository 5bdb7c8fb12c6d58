#ifndef TARNWICK_ENTRY_IMPROVED_SAMPLERS_H
#define TARNWICK_ENTRY_IMPROVED_SAMPLERS_H

// The mixing Gibbs drivers of both schemes, behind the host entries
// bridge_regression_improved and bridge_reg_stable_improved. They sample
// the same posterior as the original drivers with the same output frames,
// but every iteration starts with (alpha, tau) drawn jointly given the
// coefficients (entry/scale_steps.h), draws the latent variables afresh
// given them, and ends with the non-centred tau step. The triangle driver
// runs `burn` burn-in iterations, the normal-mixture one burn + 1, as the
// original drivers do; the normal-mixture driver for a general design
// draws its coefficients in O(N^2 P) when P > N. Both return the seconds
// of the sampling phase. control (thinning, errors, the model build) is
// as for the original drivers; the defaults are the host entries' run.
// With collapse (not for an orthogonal design) the normal-mixture driver
// draws tau and sig2 with the coefficients integrated out, then the
// coefficients, in O(N^2 P + N^3) per iteration; it needs the rows of X.
#include <cstdint>

#include "entry/gibbs_run.h"
#include "matrix/frame.h"

double bridge_regression_improved(Frame<double>& beta, Frame<double>& u, Frame<double>& omega,
                                  Frame<double>& shape, Frame<double>& sig2, Frame<double>& tau,
                                  Frame<double>& alpha, const Frame<double>& y,
                                  const Frame<double>& X, const GibbsParameters& par,
                                  uint32_t burn, bool ortho, int niter,
                                  const GibbsControl& control = GibbsControl());

double bridge_regression_stable_improved(Frame<double>& beta, Frame<double>& lambda,
                                         Frame<double>& sig2, Frame<double>& tau,
                                         Frame<double>& alpha, const Frame<double>& y,
                                         const Frame<double>& X, const GibbsParameters& par,
                                         uint32_t burn, bool ortho,
                                         const GibbsControl& control = GibbsControl(),
                                         bool collapse = false);

#endif
