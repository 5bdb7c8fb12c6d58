#ifndef TARNWICK_DIAGNOSTICS_SPLIT_RHAT_H
#define TARNWICK_DIAGNOSTICS_SPLIT_RHAT_H

// The potential scale reduction of m chains of length n (one after the
// other in x): sqrt((B / W + n - 1) / n), with W the mean within-chain
// variance and B = n times the variance of the chain means. NaN for fewer
// than 2 draws per chain or values that are all the same.
#include <cstdint>

double potential_scale_reduction(const double* x, uint64_t m, uint64_t n);

#endif
