#ifndef TARNWICK_SAMPLER_ALPHA_QUANTILE_MOVE_H
#define TARNWICK_SAMPLER_ALPHA_QUANTILE_MOVE_H

// A Metropolis move of the bridge exponent alpha that carries every
// coefficient along. Under the prior, W_j = |beta_j / tau|^alpha ~
// Gamma(1 / alpha): given the coefficients, the P values W_j pin alpha,
// and when predictors outnumber observations most coefficients are close to
// prior draws, so that alpha and tau mix slowly however they are drawn
// given beta. The move proposes alpha' = alpha e^eps, eps ~ N(0, s^2), and
// maps each W_j to the value of the same standard score under
// Gamma(1 / alpha'), by the Wilson-Hilferty transformation
//   z = ((W / k)^(1/3) - 1 + 1 / (9k)) 3 sqrt(k),   k = 1 / alpha,
// which is close to the quantile map, so the coefficients keep their place
// in the prior; tau moves so that a coefficient of magnitude e^pivot stays
// where the data fix it (with tau known, tau stays). The map with -eps
// undoes it, so accepting with the posterior ratio times the Jacobian leaves
// the posterior of (beta, tau, alpha) with the latent variables integrated
// out invariant; a scheme then draws its latent variables afresh. Each
// proposal costs one product X beta', O(NP).
#include "matrix/frame.h"
#include "model/alpha_tau_draw.h"
#include "rng/rng.h"

// ln of the acceptance ratio of the move by eps from (beta, alpha, tau),
// the moved coefficients into moved (P) and the moved (alpha, tau) into
// out; -inf where the move leaves the support (alpha' outside (0, 1), or a
// coefficient the map cannot carry). X (N x P), y (N), sig2 held.
double quantile_move_ratio(double eps, const Frame<double>& beta, double alpha, double tau,
                           const Frame<double>& X, const Frame<double>& y, double sig2,
                           double pivot, const AlphaTauPrior& prior, bool tau_held,
                           Frame<double> moved, AlphaTau& out);

// `proposals` Metropolis proposals with step sd `step`, beta moved in place;
// returns the new (alpha, tau). A coefficient of exactly zero or a tau of
// zero leaves the state as it is, without a draw.
AlphaTau alpha_quantile_move(Frame<double> beta, double alpha, double tau,
                             const Frame<double>& X, const Frame<double>& y, double sig2,
                             double pivot, const AlphaTauPrior& prior, bool tau_held,
                             int proposals, double step, RNG& r);

// The pivot: ln of the largest |x_j'y| / |x_j|^2, the scale of the
// coefficients that the data fix, from the data alone.
double quantile_pivot(const Frame<double>& X, const Frame<double>& y);

#endif
