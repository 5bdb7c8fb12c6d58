// Strong-rule screening and the KKT check of the lasso path.
#include "model/strong_rules.h"

#include <cmath>

void strong_candidates(const CoordinateDescent& solver, const std::vector<double>& correlation,
                       double lambda, double lambda_prev, std::vector<unsigned char>& candidate)
{
    const uint32_t P = solver.predictors();
    const std::vector<double>& beta = solver.beta();
    const double bound = 2.0 * lambda - lambda_prev;
    candidate.assign(P, 0);
    for (uint32_t j = 0; j < P; ++j) {
        const double p = solver.penalty_factor(j);
        candidate[j] = beta[j] != 0.0 || p == 0.0 || !(std::fabs(correlation[j]) < bound * p);
    }
}

uint32_t kkt_violations(const CoordinateDescent& solver, double lambda,
                        std::vector<double>& correlation, std::vector<unsigned char>& candidate)
{
    const uint32_t P = solver.predictors();
    uint32_t violations = 0;
    for (uint32_t j = 0; j < P; ++j) {
        correlation[j] = solver.correlation(j);
        if (!candidate[j] && std::fabs(correlation[j]) > lambda * solver.penalty_factor(j)) {
            candidate[j] = 1;
            ++violations;
        }
    }
    return violations;
}
