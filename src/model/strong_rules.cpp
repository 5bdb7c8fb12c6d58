// Strong-rule screening and the check of the left-out coordinates.
#include "model/strong_rules.h"

#include <cmath>
#include <limits>

#include "model/bridge_coordinate.h"

double zero_bound(const CoordinateDescent& solver, uint32_t j, double lambda, double alpha)
{
    // With alpha = 1 the bound is the weight alone and the curvature is not read: lambda 0.5 and
    // penalty factor 2 give 1.0.
    const double weight = lambda * solver.penalty_factor(j);
    if (alpha == 1.0) return weight;
    const double c = solver.curvature(j);
    if (!(c > 0.0)) return std::numeric_limits<double>::infinity();
    if (weight == 0.0) return 0.0;
    return c * bridge_zero_threshold(c, weight, alpha);
}

void strong_candidates(const CoordinateDescent& solver, const std::vector<double>& correlation,
                       double lambda, double lambda_prev, double alpha,
                       std::vector<unsigned char>& candidate)
{
    const uint32_t P = solver.predictors();
    const std::vector<double>& beta = solver.beta();
    candidate.assign(P, 0);
    for (uint32_t j = 0; j < P; ++j) {
        // For alpha < 1 both bounds of such a coordinate are infinite and their difference would
        // be NaN, which the negated test below would keep as a candidate.
        if (!(solver.curvature(j) > 0.0)) continue;  // never moves
        const double bound =
            2.0 * zero_bound(solver, j, lambda, alpha) - zero_bound(solver, j, lambda_prev, alpha);
        // For the lasso with penalty factor 1, going from 1.0 to 0.8 gives the bound 0.6: a zero
        // coordinate with |r_j| = 0.5 is left out, one with 0.7 stays. The negated comparison also
        // keeps a coordinate whose correlation or bound is NaN.
        candidate[j] = beta[j] != 0.0 || solver.penalty_factor(j) == 0.0 ||
                       !(std::fabs(correlation[j]) < bound);
    }
}

void kkt_violations(const CoordinateDescent& solver, double lambda, double alpha,
                    std::vector<double>& correlation, std::vector<unsigned char>& candidate,
                    std::vector<uint32_t>& violators)
{
    const uint32_t P = solver.predictors();
    violators.clear();
    for (uint32_t j = 0; j < P; ++j) {
        correlation[j] = solver.correlation(j);
        // Equality is still optimal at 0, so the test is strict. Flags are only ever set here, so
        // a repeated call with the same candidates does not list a coordinate twice.
        if (!candidate[j] && std::fabs(correlation[j]) > zero_bound(solver, j, lambda, alpha)) {
            candidate[j] = 1;
            violators.push_back(j);
        }
    }
}
