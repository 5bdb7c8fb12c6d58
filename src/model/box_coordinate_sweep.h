#ifndef TARNWICK_MODEL_BOX_COORDINATE_SWEEP_H
#define TARNWICK_MODEL_BOX_COORDINATE_SWEEP_H

// One Gibbs sweep of the coefficients of the normal linear model restricted
// to the box |beta_j| < bounds_j, coordinate by coordinate in beta itself
// (j = 0 .. P-1): beta_j given the others is normal with mean
// (X'y_j - sum_{k != j} X'X_jk beta_k) / X'X_jj and variance sig2 / X'X_jj,
// truncated to (-bounds_j, bounds_j); flat on the box when column j is zero.
// The box is aligned with these coordinates, so each draw is limited only
// by its own bound and its conditional spread; in rotated coordinates every
// draw is limited by all P bounds, which pins the chain when P is large and
// the predictors correlated. O(P^2) per sweep from X'X, one dot product of
// length P per coordinate; a model without X'X (a wide build) is swept in
// O(NP) from its rows and the residual y - X beta, the same draws up to
// rounding. Draws one truncated normal (or uniform) per coefficient, in
// increasing index order; beta is updated in place.
#include "matrix/frame.h"
#include "model/bridge_regression.h"
#include "rng/rng.h"

void box_coordinate_sweep(const BridgeRegression& model, Frame<double> beta,
                          const Frame<double>& bounds, double sig2, RNG& r);

#endif
