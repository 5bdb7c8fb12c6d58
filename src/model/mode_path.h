#ifndef TARNWICK_MODEL_MODE_PATH_H
#define TARNWICK_MODEL_MODE_PATH_H

#include <cstdint>

#include "model/coordinate_descent.h"

// The bridge mode along a sequence of penalty weights lambda_0 > lambda_1 >
// ... (tau increasing), each solution started from the previous one and
// the first from the solver's current coefficients. At alpha = 1 the
// sweeps are screened by the strong rule and each solution is checked
// against the KKT conditions (model/strong_rules.h); otherwise every sweep
// over the candidates covers all coordinates. max_pass bounds the sweeps
// of each point. Writes, for point k: the coefficients to
// beta[k P .. k P + P - 1], F to objective[k], the sweeps to passes[k] and
// 1 or 0 to converged[k].
void solve_path(CoordinateDescent& solver, const double* lambda, uint32_t L, double alpha,
                double tol, int max_pass, double* beta, double* objective, int* passes,
                int* converged);

#endif
