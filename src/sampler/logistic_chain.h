#ifndef TARNWICK_SAMPLER_LOGISTIC_CHAIN_H
#define TARNWICK_SAMPLER_LOGISTIC_CHAIN_H

// The Gibbs driver of bridge logistic regression by Polya-Gamma
// augmentation and the mixture of normals. Output frames are P x 1 x nsamp
// (beta, lambda; lambda may have a single slot) and 1 x 1 x nsamp
// (intercept, tau, alpha); nsamp is beta.mats. y holds the successes and n
// the trials of each row. It runs burn + 1 iterations before the first
// stored draw and returns the seconds of the sampling phase. control
// (thinning, errors, the build of the normal model that gives the
// starting coefficients, a continued chain) defaults to the host entry's
// run.
#include <cstdint>

#include "matrix/frame.h"
#include "sampler/run_settings.h"

struct LogisticRun {
    double nu_shape;    // nu = tau^-alpha ~ Gamma(nu_shape, nu_rate)
    double nu_rate;
    double alpha_a;     // alpha ~ Beta(alpha_a, alpha_b)
    double alpha_b;
    double tau_true;    // held when > 0, else sampled
    double alpha_true;  // likewise
    uint32_t burn;
    bool intercept;     // sample an intercept with a flat prior, else hold it at 0
    bool fast;          // the O(N^2 P) coefficient draw instead of the Cholesky one
};

double bridge_regression_logistic(Frame<double>& beta, Frame<double>& intercept,
                                  Frame<double>& lambda, Frame<double>& tau,
                                  Frame<double>& alpha, const Frame<double>& y,
                                  const Frame<double>& n, const Frame<double>& X,
                                  const LogisticRun& run,
                                  const GibbsControl& control = GibbsControl());

#endif
