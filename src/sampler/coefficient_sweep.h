#ifndef TARNWICK_SAMPLER_COEFFICIENT_SWEEP_H
#define TARNWICK_SAMPLER_COEFFICIENT_SWEEP_H

// One sweep over the coefficients of the linear model, each drawn given
// the others with its mixing variable integrated out: its conditional is
//   N(beta_j; m_j, sig2 / |x_j|^2) exp(-|beta_j / tau|^alpha),
// m_j the least-squares value of beta_j given the residual of the others.
// An independence Metropolis step proposes from the Gaussian factor and
// accepts with the ratio of the prior factor, so that a coefficient the
// data barely tell from zero can jump between the spike at zero and the
// data's value in one step; given its mixing variable the normal mixture's
// Gibbs draw moves it there only slowly (a coefficient near zero draws a
// large precision, which keeps it near zero). Each update costs O(N), the
// sweep O(NP). It leaves the posterior with the mixing variables
// integrated out invariant; a scheme then draws them afresh.
#include "matrix/block.h"
#include "matrix/frame.h"
#include "rng/rng.h"

// beta (P) in place, given X (N x P), y (N), |x_j|^2 for every column,
// tau, alpha and sig2. Returns the number of coefficients that moved.
// Columns of zeros keep their coefficient.
uint32_t marginal_coefficient_sweep(Frame<double> beta, const Frame<double>& X,
                                    const Frame<double>& y, const Block<double>& square_norms,
                                    double tau, double alpha, double sig2, RNG& r);

// |x_j|^2 for every column of X.
Block<double> column_square_norms(const Frame<double>& X);

#endif
