#ifndef TARNWICK_DIAGNOSTICS_EFFECTIVE_SAMPLE_SIZE_H
#define TARNWICK_DIAGNOSTICS_EFFECTIVE_SAMPLE_SIZE_H

// The effective sample size of m chains of length n (one after the other
// in x): autocorrelations from the within- and between-chain variances,
// summed in pairs while the pairs stay positive (Geyer's initial positive
// sequence), made monotone, and bounded so that the ESS stays below
// S log10(S) for S = m n draws. NaN for fewer than 3 draws per chain or
// values that are all the same. The chains are centred in place; `kept`
// is working storage, reused from call to call.
#include <cstdint>
#include <vector>

double effective_sample_size(double* x, uint64_t m, uint64_t n, std::vector<double>& kept);

#endif
