#ifndef TARNWICK_ENTRY_CHAIN_SETUP_H
#define TARNWICK_ENTRY_CHAIN_SETUP_H

// The set-up of a fit: the linear model built once from X and y (its
// decomposition, X'X, X'y), which every chain of the fit then reads
// instead of building its own. It lives behind an R external pointer that
// keeps X and y alive, as the lean and wide builds read them in place
// (entry/setup_call.cpp); forked workers inherit it. An external pointer
// does not survive serialisation, so chains in other processes are sent
// its parts instead (ModelParts, as a named list of double matrices: XX,
// col_ss, Xy, bhat, tV, a, d, c, r0, rotated_rss, and build and dim, the
// shape of X), from which
// the model is made again without decomposing X.
#include <memory>

#include <Rinternals.h>

#include "matrix/frame.h"
#include "model/bridge_regression.h"

// The model that the set-up `x` gives a chain on X and y with `build`: the
// set-up's own (an external pointer), or one made from its parts (a list),
// which `own` then holds; null when the pointer holds no model (freed, or
// unserialised elsewhere). Throws when x is neither, or was made from
// other data or with another build.
BridgeRegression* shared_model(SEXP x, const Frame<double>& X, const Frame<double>& y,
                               ModelBuild build, std::unique_ptr<BridgeRegression>& own);

#endif
