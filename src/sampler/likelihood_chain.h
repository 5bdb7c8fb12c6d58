#ifndef TARNWICK_SAMPLER_LIKELIHOOD_CHAIN_H
#define TARNWICK_SAMPLER_LIKELIHOOD_CHAIN_H

// The mixture-of-normals chain of any likelihood. One iteration: the
// likelihood's augmentation given the previous linear predictor; (alpha,
// tau) given the previous coefficients with lambda integrated out (jointly
// when both are sampled); sig2 where the likelihood has one; lambda given
// the coefficients, tau and alpha; then the coefficients (and the
// intercept) given the augmentation, lambda, tau and sig2. The first
// steps together draw (augmentation, alpha, tau, lambda) from their joint
// conditional given the coefficients. The trace needs beta, lambda, tau
// and alpha, an intercept where the likelihood has one and sig2 where it
// has a scale. Runs layout.burn_iterations burn-in iterations and returns
// the seconds of the sampling phase (sampler/run_loop.h).
#include "likelihood/likelihood.h"
#include "sampler/run_settings.h"
#include "sampler/trace.h"

double run_likelihood_chain(Likelihood& likelihood, Trace& trace, const GibbsParameters& par,
                            const RunLayout& layout, CoefficientDraw how,
                            const GibbsControl& control);

#endif
