#ifndef TARNWICK_MODEL_MODE_PATH_H
#define TARNWICK_MODEL_MODE_PATH_H

#include <cstdint>

#include "model/coordinate_descent.h"

// The bridge mode along a sequence of penalty weights lambda_0 > lambda_1 >
// ... (tau increasing), each solution started from the previous one and
// the first from the solver's current coefficients. For alpha <= 1 the
// sweeps are screened by the strong rule and every coordinate left out is
// checked to be coordinate-wise optimal at 0 (model/strong_rules.h); for
// alpha > 1, where no coefficient is zero, every sweep over the candidates
// covers all coordinates. max_pass bounds the sweeps of each point. Writes,
// for point k: the coefficients to beta[k P .. k P + P - 1], F to
// objective[k], the sweeps to passes[k] and 1 or 0 to converged[k].
void solve_path(CoordinateDescent& solver, const double* lambda, uint32_t L, double alpha,
                double tol, int max_pass, double* beta, double* objective, int* passes,
                int* converged);

#endif
