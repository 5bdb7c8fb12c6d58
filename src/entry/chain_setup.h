#ifndef TARNWICK_ENTRY_CHAIN_SETUP_H
#define TARNWICK_ENTRY_CHAIN_SETUP_H

// The set-up of a fit: the linear model built once from X and y (its
// decomposition, X'X, X'y, the start), which every chain of the fit then
// reads instead of building its own. It lives behind an R external pointer
// that keeps X and y alive, as the lean and wide builds read them in place
// (entry/setup_call.cpp). Forked workers inherit it; an external pointer
// that was serialised to another process arrives without its model, and a
// chain given one builds the model itself.
#include <Rinternals.h>

#include "matrix/frame.h"
#include "model/bridge_regression.h"

// The model of the set-up `x` for a chain on X and y with `build`; null
// when x holds no model (freed, or unserialised elsewhere). Throws when x
// is not a set-up or was made from other data or with another build.
BridgeRegression* shared_model(SEXP x, const Frame<double>& X, const Frame<double>& y,
                               ModelBuild build);

#endif
