#ifndef TARNWICK_MODEL_ROTATED_BOX_SWEEP_H
#define TARNWICK_MODEL_ROTATED_BOX_SWEEP_H

// The rotated sweep of the coefficients in their boxes (the draws of
// BridgeRegression::rtnorm_gibbs: z = tV beta, each z_i in turn a truncated
// normal on the interval that all P boxes leave it, then beta = tV'z) for
// a chain that makes one per iteration on a model whose tV is square and
// orthogonal (P <= N):
//  - it keeps V = tV', so that row i of tV, the weight of z_i in every
//    coefficient, is a contiguous column instead of a stride of P;
//  - the running coefficients w = tV'z start as beta itself and end as the
//    new beta, one product instead of three;
//  - a constraint moves an end of the interval only when it is tighter,
//    which is tested by a product, and only then divided: a handful of
//    divisions per coordinate instead of two per element.
// The same conditional draws in law as the model's sweep, rounded otherwise.
#include "matrix/block.h"
#include "matrix/frame.h"
#include "model/bridge_regression.h"
#include "rng/rng.h"

class RotatedBoxSweep {
public:
    // The sweep notes the rotated coefficients of the beta it leaves with
    // the model (BridgeRegression::note_rotated_coefficients).
    explicit RotatedBoxSweep(BridgeRegression& model);
    // One sweep; beta (P values) is replaced in place.
    void run(Frame<double> beta, const Frame<double>& bounds, double sig2, RNG& r);

private:
    BridgeRegression& model_;
    Block<double> V_;  // tV', P x P
    Block<double> z_;  // the rotated coefficients
    Block<double> w_;  // tV'z, beta as the sweep goes
};

#endif
