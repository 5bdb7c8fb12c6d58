#ifndef TARNWICK_MODEL_STRONG_RULES_H
#define TARNWICK_MODEL_STRONG_RULES_H

#include <cstdint>
#include <vector>

#include "model/coordinate_descent.h"

// Screening for the lasso (alpha = 1) along a decreasing sequence of
// penalty weights, by the sequential strong rule of Tibshirani et al.
// (2012): going from lambda_prev to lambda, a coordinate that is zero with
// |r_j(lambda_prev)| < (2 lambda - lambda_prev) p_j is expected to stay
// zero and is left out of the sweeps. The rule can be wrong, so every
// solution is checked against the optimality (KKT) conditions afterwards.

// Marks as candidates the non-zero coordinates, the unpenalised ones and
// those the strong rule keeps; correlation holds r_j at lambda_prev.
void strong_candidates(const CoordinateDescent& solver, const std::vector<double>& correlation,
                       double lambda, double lambda_prev, std::vector<unsigned char>& candidate);

// Refreshes correlation with r_j at the current coefficients for every
// coordinate, and marks as candidates the left-out coordinates that
// violate |r_j| <= lambda p_j. Returns how many did.
uint32_t kkt_violations(const CoordinateDescent& solver, double lambda,
                        std::vector<double>& correlation, std::vector<unsigned char>& candidate);

#endif
