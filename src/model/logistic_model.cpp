// The Polya-Gamma and coefficient draws of the logistic model.
#include "model/logistic_model.h"

#include <algorithm>
#include <cmath>

#include "linalg/blas_lapack.h"
#include "linalg/linalg.h"
#include "model/gaussian_coefficients.h"
#include "rng/polya_gamma.h"
#include "rng/rng.h"

LogisticModel::LogisticModel(const F& X_, const F& y, const F& n_, bool intercept_)
    : N(X_.rows), P(X_.cols), intercept(intercept_), X(X_), n(n_), kappa(X_.rows, 1, 1)
{
    dimcheck(y.rows == N && n_.rows == N);
    for (uint32_t i = 0; i < N; ++i) kappa(i) = y(i) - 0.5 * n(i);
}

double LogisticModel::starting_intercept() const
{
    if (!intercept) return 0.0;
    double successes = 0.0, trials = 0.0;
    for (uint32_t i = 0; i < N; ++i) {
        successes += kappa(i) + 0.5 * n(i);
        trials += n(i);
    }
    const double b0 = std::log(successes + 0.5) - std::log(trials - successes + 0.5);
    return std::min(10.0, std::max(-10.0, b0));
}

void LogisticModel::sample_omega(F omega, const F& beta, double b0, RNG& r) const
{
    B eta(N, 1, 1);
    eta.fill(b0);
    if (P > 0) gemm(eta, X, beta, 'N', 'N', 1.0, 1.0);
    for (uint32_t i = 0; i < N; ++i) omega(i) = polya_gamma(n(i), eta(i), r);
}

double LogisticModel::sample_coefficients(F beta, const F& omega, const F& lambda, double tau,
                                          bool fast, RNG& r) const
{
    // The omega-weighted means of the columns and of z = kappa / omega.
    double weight = 0.0, kappa_sum = 0.0;
    for (uint32_t i = 0; i < N; ++i) {
        weight += omega(i);
        kappa_sum += kappa(i);
    }
    B mean(P, 1, 1);
    mean.fill(0.0);
    if (intercept && P > 0) {
        gemm(mean, X, omega, 'T', 'N', 1.0 / weight, 0.0);
    }

    // W = Omega^(1/2) (X - 1 mean') and v = Omega^(-1/2) kappa: W'W and W'v
    // are the precision and the data part of beta's law with b0
    // integrated out (W'v equals W' of the centred v, since 1'Omega^(1/2) W = 0).
    // A row with omega = 0 (no trials) carries no information.
    B W(N, P, 1), v(N, 1, 1);
    for (uint32_t i = 0; i < N; ++i) {
        const double root = std::sqrt(omega(i));
        v(i) = root > 0.0 ? kappa(i) / root : 0.0;
    }
    for (uint32_t j = 0; j < P; ++j) {
        const double* from = X.data + static_cast<size_t>(j) * N;
        double* to = W.data + static_cast<size_t>(j) * N;
        for (uint32_t i = 0; i < N; ++i) to[i] = std::sqrt(omega(i)) * (from[i] - mean(j));
    }

    if (P > 0) {
        if (fast) {
            gaussian_coefficients_fast(beta, W, v, lambda, 1.0, tau, r);
        } else {
            B G(P, P, 1), rhs(P, 1, 1);
            rsyrk('U', 'T', static_cast<int>(P), static_cast<int>(N), 1.0, W.data,
                  static_cast<int>(N), 0.0, G.data, static_cast<int>(P));
            for (uint32_t j = 0; j < P; ++j)
                for (uint32_t k = j + 1; k < P; ++k) G(k, j) = G(j, k);
            gemm(rhs, W, v, 'T', 'N', 1.0, 0.0);
            gaussian_coefficients_cholesky(beta, G, rhs, lambda, 1.0, tau, r);
        }
    }
    if (!intercept) return 0.0;
    // b0 | beta: the mean (sum kappa - omega' X beta) / sum omega.
    const double centre = (kappa_sum - (P > 0 ? weight * dot(mean, beta) : 0.0)) / weight;
    return r.norm(centre, 1.0 / std::sqrt(weight));
}
