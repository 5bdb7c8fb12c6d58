#ifndef TARNWICK_SAMPLER_SPARSE_START_H
#define TARNWICK_SAMPLER_SPARSE_START_H

// A sparse start for the linear model's chains when predictors outnumber
// observations. The minimum-norm least-squares start spreads y over every
// coefficient: at N = 200, P = 20,000 the chain then spends thousands of
// iterations among dense fits (alpha near 1, no true coefficient large)
// before it finds the sparse ones the posterior holds (alpha near 0.1).
// This start follows the lasso path down from the largest |x_j'y| by
// coordinate descent until N / 4 coefficients are non-zero (or the path
// ends), keeps those, and gives every other coefficient a hundredth of its
// minimum-norm value, small and not zero, so that the scale steps have a
// spread of small coefficients to start from. O(NP) per sweep of the path.
#include "matrix/frame.h"

// beta (P) holds the minimum-norm start on entry and the sparse one on
// return; X (N x P), y (N). Leaves beta as it is where the path selects
// nothing.
void sparse_start(Frame<double> beta, const Frame<double>& X, const Frame<double>& y);

#endif
