#ifndef TARNWICK_SAMPLER_ALPHA_TRANSPORT_MOVE_H
#define TARNWICK_SAMPLER_ALPHA_TRANSPORT_MOVE_H

// A Metropolis-Hastings move of (alpha, tau) that carries the small
// coefficients along and leaves the large ones where they are. Under the
// prior, W_j = |beta_j / tau|^alpha ~ Gamma(1 / alpha). When predictors
// outnumber observations most coefficients are small and close to prior
// draws, so that given them alpha and tau are pinned, while the few large
// ones are pinned by the data. The move splits the coefficients at
// |beta_j| = kappa sigma / |x_j|, the scale at which the data tell a
// coefficient from zero (sigma is held by the move):
//  - each small coefficient keeps its prior quantile: W_j goes to the value
//    of the same tail probability under Gamma(1 / alpha'), the exact
//    transport of one prior onto the other, so that its prior and the
//    Jacobian cancel;
//  - the large ones stay, and their prior enters the ratio.
// alpha' = alpha e^eps, eps ~ N(0, s^2); ln tau' is drawn from the
// Laplace approximation of its conditional given alpha' and the moved
// coefficients, restricted to the ln tau that keep every small coefficient
// below its split point (so that the split, and with it the move, is its
// own reverse), with the reverse proposal's density in the ratio.
// The move leaves the posterior of (beta, tau, alpha) with the latent
// variables integrated out invariant; a scheme then draws its latent
// variables afresh. Each proposal costs a few Newton steps on the gamma
// tail per small coefficient (rng/gamma_tail_map.h) and one product
// X beta', O(NP).
#include "matrix/block.h"
#include "matrix/frame.h"
#include "prior/alpha_tau_draw.h"
#include "rng/rng.h"

struct TransportMoveSettings {
    int proposals;  // proposals per move
    double step;    // sd of eps on ln alpha
    double kappa;   // the split point in units of sigma / |x_j|
};

// What one move is given besides the chain's state: the data, 1 / |x_j|
// for every column (0 for a column of zeros, whose coefficient is always
// carried along), the priors and whether tau is held.
struct TransportData {
    const Frame<double>& X;
    const Frame<double>& y;
    const Block<double>& inverse_norms;
    AlphaTauPrior prior;
    bool tau_held;
};

// `settings.proposals` proposals from (beta, alpha, tau) with sig2 held;
// beta is moved in place, the new (alpha, tau) returned. A coefficient of
// exactly zero or a tau that is not positive leaves the state as it is,
// without a draw.
AlphaTau alpha_transport_move(Frame<double> beta, double alpha, double tau, double sig2,
                              const TransportData& data, const TransportMoveSettings& settings,
                              RNG& r);

// 1 / |x_j| for every column of X.
Block<double> inverse_column_norms(const Frame<double>& X);

#endif
