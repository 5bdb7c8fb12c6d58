#ifndef TARNWICK_ENTRY_CHAIN_STATE_VALUE_H
#define TARNWICK_ENTRY_CHAIN_STATE_VALUE_H

// A chain's state (sampler/chain_state.h) as an R value, so that the R
// layer can stop a chain and continue it later: a named list of beta, u,
// omega, shape, lambda (double vectors of P elements, or empty where the
// scheme has none) and intercept, sig2, tau, alpha, likelihood_parameter
// (one double each; the last NaN where the likelihood has none).
#include <cstdint>

#include <Rinternals.h>

#include "sampler/chain_state.h"

// The list; allocated through r_call(), unprotected.
SEXP chain_state_value(const ChainState& state);

// The state that such a list holds, for P coefficients; std::invalid_argument
// names what is missing or of the wrong length.
ChainState chain_state_arg(SEXP list, uint32_t P);

#endif
