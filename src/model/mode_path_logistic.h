#ifndef TARNWICK_MODEL_MODE_PATH_LOGISTIC_H
#define TARNWICK_MODEL_MODE_PATH_LOGISTIC_H

#include <cstdint>

// The bridge mode of a logistic regression,
//
//     F(b0, b) = sum_i m_i (log(1 + exp(eta_i)) - y_i eta_i) + lambda sum_j |b_j|^alpha,
//
// eta = b0 + X b, y_i the proportion of successes in m_i trials, along a
// sequence of penalty weights lambda_0 > lambda_1 > ... with warm starts.
// Proximal Newton (IRLS): at the current coefficients the log-likelihood
// is replaced by its quadratic expansion, the weighted least-squares
// problem with working response z = eta + (y - p) / (p (1 - p)) and
// weights w = m p (1 - p), whose penalised minimum the coordinate-descent
// path solver finds from the current coefficients; a step that does not
// lower F is halved. The intercept is unpenalised and profiled out by
// centring X and z with the weights. Newton steps stop when no
// coefficient moved by more than tol in the curvature-weighted square,
// relative to F at the intercept-only fit (glmnet's rule), or after
// max_newton steps. X is N x P column-major.
//
// Writes, for point k: the coefficients to beta[k P ..], the intercept to
// intercept[k], F to objective[k], the sweeps of all its Newton steps to
// passes[k] and 1 or 0 to converged[k]. start (P + 1 values: intercept
// first) or nullptr for the intercept-only fit.
struct LogisticData {
    const double* X;
    const double* y;
    const double* trials;
    uint32_t N;
    uint32_t P;
};

void solve_logistic_path(const LogisticData& data, const double* lambda, uint32_t L, double alpha,
                         double tol, int max_pass, int max_newton, const double* start,
                         double* beta, double* intercept, double* objective, int* passes,
                         int* converged);

#endif
