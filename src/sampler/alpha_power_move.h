#ifndef TARNWICK_SAMPLER_ALPHA_POWER_MOVE_H
#define TARNWICK_SAMPLER_ALPHA_POWER_MOVE_H

// A move of the bridge exponent alpha along with every coefficient. Given
// the coefficients, alpha is pinned by the spread of ln|beta_j| over the
// P coefficients: when predictors outnumber observations most of them are
// drawn close to their prior, and alpha and tau mix slowly however they
// are drawn given beta. This move scales the log-magnitudes about a fixed
// pivot m, for c = e^g,
//   ln|beta_j| -> m + c (ln|beta_j| - m),  ln tau -> m + c (ln tau - m),  alpha -> alpha / c,
// which leaves every |beta_j / tau|^alpha as it is, so that the
// coefficients near zero follow the prior's new shape while those near
// e^m, where the data fix them, barely move. The maps form a group, and g
// is drawn by a slice update from p(g(x)) |J_g(x)| on its Haar measure dg
// (the generalised Gibbs step of Liu and Sabatti, 2000, JASA), which leaves
// the posterior of (beta, tau, alpha) with the latent variables integrated
// out invariant; a scheme then draws its latent variables afresh. Each
// evaluation costs one product X beta, O(NP).
#include "matrix/frame.h"
#include "model/alpha_tau_draw.h"
#include "rng/rng.h"

// ln p along the orbit, g = ln c, up to a constant; -inf where alpha / c
// leaves (0, 1). beta (P), the rows X (N x P), y (N), sig2 held. With
// tau_held, tau is known: the pivot is then ln tau, whatever is passed,
// and the move keeps tau.
double log_power_orbit(double g, const Frame<double>& beta, double alpha, double tau,
                       const Frame<double>& X, const Frame<double>& y, double sig2, double pivot,
                       const AlphaTauPrior& prior, bool tau_held);

// One slice update of g from 0; beta is moved in place and the new
// (alpha, tau) returned. A coefficient that is exactly zero, or a tau of
// zero, leaves the state as it is, without a draw: it has no
// log-magnitude.
AlphaTau alpha_power_move(Frame<double> beta, double alpha, double tau, const Frame<double>& X,
                          const Frame<double>& y, double sig2, double pivot,
                          const AlphaTauPrior& prior, bool tau_held, RNG& r);

// The pivot: ln of the largest |x_j'y| / |x_j|^2, the scale of the
// coefficients that the data fix, from the data alone.
double power_pivot(const Frame<double>& X, const Frame<double>& y);

#endif
