#ifndef TARNWICK_LIKELIHOOD_LEAST_SQUARES_START_H
#define TARNWICK_LIKELIHOOD_LEAST_SQUARES_START_H

// Where the chains of the robust and count likelihoods start their
// coefficients: the least-squares coefficients of a response on the
// columns of X (centred by the caller where there is an intercept), or the
// minimum-norm solution where X'X cannot be solved, from a normal model
// built for the purpose and let go. A start at zero would let the joint
// draw of alpha and tau, which reads only the coefficients, run off to an
// alpha near 0.
#include "matrix/block.h"
#include "matrix/frame.h"
#include "model/bridge_regression.h"

void least_squares_start(Block<double>& beta, const Frame<double>& X,
                         const Frame<double>& response, ModelBuild build);

// Where a chain of counts y with offsets starts: the intercept at
// log(mean count + 1/2) less the mean offset, clipped to [-10, 10], and the
// coefficients at the least-squares fit of log(y + 1/2) less the offset.
double count_start_intercept(const Frame<double>& y, const Frame<double>& offset);
void count_start_coefficients(Block<double>& beta, const Frame<double>& X, const Frame<double>& y,
                              const Frame<double>& offset, ModelBuild build);

#endif
