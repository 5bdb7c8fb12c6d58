#ifndef TARNWICK_ENTRY_FAMILY_CHAINS_H
#define TARNWICK_ENTRY_FAMILY_CHAINS_H

// The robust and count families on the chain entry (entry/chain_call.cpp):
// settings$family "student_t", "laplace", "negative_binomial" or
// "poisson", each the normal-mixture chain over its likelihood.
//
// data: y (N values: responses, or counts) and X, and for the count
// families offset (N values, added to the linear predictor). settings,
// besides those of every chain:
//   prior      sig2_shape, sig2_scale, nu_shape, nu_rate, alpha_a, alpha_b
//   known      sig2, tau, alpha; a value > 0 holds the parameter (sig2:
//              t and Laplace only)
//   intercept  sample an intercept with a flat prior, else hold it at 0
//   fast       the O(N^2 P) coefficient draw instead of the Cholesky one
//   df, df_prior      (student_t) df held when > 0, else sampled under
//                     Gamma(df_prior[0], df_prior[1])
//   size, size_prior  (negative_binomial) likewise for the size
// Returns beta, intercept (with one), lambda, tau, alpha, sig2 (t and
// Laplace), and df or size where sampled.
#include <string>

#include <Rinternals.h>

#include "entry/call_frame.h"
#include "entry/chain_arguments.h"

// The seconds of the sampling phase; an unknown family is an error.
double run_family(CallOutputs& out, ChainArguments& a, SEXP data, SEXP settings,
                  const std::string& family);

#endif
