#ifndef TARNWICK_MODEL_STRONG_RULES_H
#define TARNWICK_MODEL_STRONG_RULES_H

#include <cstdint>
#include <vector>

#include "model/coordinate_descent.h"

// Screening along a decreasing sequence of penalty weights for alpha <= 1,
// where a coefficient can be exactly zero. A zero coordinate j stays at 0
// in a coordinate step exactly while its correlation |r_j| is at most its
// zero bound T_j(lambda): lambda p_j for the lasso, and for alpha < 1
// c_j z_t with z_t the threshold of model/bridge_coordinate.h, which grows
// as lambda^(1 / (2 - alpha)). The sequential strong rule of Tibshirani et
// al. (2012), carried over from the lasso's T = lambda p_j to any T:
// going from lambda_prev to lambda, a zero coordinate with
// |r_j(lambda_prev)| < 2 T_j(lambda) - T_j(lambda_prev) is expected to stay
// zero and is left out of the sweeps. The rule can be wrong, so every
// solution is checked afterwards: a left-out coordinate is coordinate-wise
// optimal at 0 exactly when |r_j| <= T_j(lambda), and one that is not
// joins the sweeps.

// T_j(lambda); +infinity for a coordinate with zero curvature, which never
// moves.
double zero_bound(const CoordinateDescent& solver, uint32_t j, double lambda, double alpha);

// Marks as candidates the non-zero coordinates, the unpenalised ones and
// those the strong rule keeps; correlation holds r_j at lambda_prev.
void strong_candidates(const CoordinateDescent& solver, const std::vector<double>& correlation,
                       double lambda, double lambda_prev, double alpha,
                       std::vector<unsigned char>& candidate);

// Refreshes correlation with r_j at the current coefficients for every
// coordinate, and marks as candidates the left-out coordinates that are
// not coordinate-wise optimal at 0, listing them in violators.
void kkt_violations(const CoordinateDescent& solver, double lambda, double alpha,
                    std::vector<double>& correlation, std::vector<unsigned char>& candidate,
                    std::vector<uint32_t>& violators);

#endif
