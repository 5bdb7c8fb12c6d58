#ifndef TARNWICK_PRIOR_NORMAL_MIXTURE_H
#define TARNWICK_PRIOR_NORMAL_MIXTURE_H

// The bridge prior as a mixture of normals: every coefficient carries a
// precision lambda_j with beta_j | lambda_j ~ N(0, tau^2 / lambda_j), and
// given beta_j, lambda_j / 2 is a positive stable variable of index
// alpha / 2 exponentially tilted by beta_j^2 / tau^2. These draws read no
// data: every likelihood shares them.
#include "matrix/frame.h"

class RNG;

namespace bridge_prior {

// lambda_j given beta_j, tau and alpha, in increasing index order.
void sample_lambda(Frame<double> lambda, const Frame<double>& beta, double alpha, double tau,
                   RNG& r);

// The same draws in law, another stream: the P tilted stable variates,
// which share their index, as one batch (rng/tilted_stable_batch.h).
void sample_lambda_batched(Frame<double> lambda, const Frame<double>& beta, double alpha,
                           double tau, RNG& r);

// tau given the lambdas, under 1 / tau^2 ~ Gamma(tau_shape, rate tau_rate).
void sample_tau_stable(Frame<double> tau, const Frame<double>& beta, const Frame<double>& lambda,
                       double tau_shape, double tau_rate, RNG& r);

}

#endif
