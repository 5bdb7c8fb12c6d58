#ifndef TARNWICK_MODEL_LOGISTIC_MODEL_H
#define TARNWICK_MODEL_LOGISTIC_MODEL_H

// The binomial likelihood with the logit link under Polya-Gamma
// augmentation: y_i successes of n_i trials with success probability
// 1 / (1 + exp(-eta_i)), eta_i = b0 + x_i' beta. Given omega_i ~
// PG(n_i, eta_i) the likelihood is proportional to
// exp(kappa_i eta_i - omega_i eta_i^2 / 2), kappa_i = y_i - n_i / 2, which
// is Gaussian in (b0, beta). The intercept b0 has a flat prior; the
// coefficients carry the normal mixture beta_j | lambda_j, tau ~
// N(0, tau^2 / lambda_j), whose lambda, tau and alpha draws read only the
// coefficients and are the linear model's.
#include <cstdint>

#include "matrix/block.h"
#include "matrix/frame.h"

class RNG;

class LogisticModel {
public:
    using F = Frame<double>;
    using B = Block<double>;

    // X (N x P), successes y and trials n (N x 1 each); with intercept
    // false, b0 is held at 0. X is read in place: the caller keeps it alive
    // and unchanged for the life of the model.
    LogisticModel(const F& X, const F& y, const F& n, bool intercept);

    LogisticModel(const LogisticModel&) = delete;
    LogisticModel& operator=(const LogisticModel&) = delete;

    uint32_t N;
    uint32_t P;
    bool intercept;
    F X;      // N x P, the caller's
    B n;      // N x 1, trials
    B kappa;  // N x 1, y - n / 2

    // log(successes / failures) over all rows, clipped to [-10, 10]: where
    // the intercept starts.
    double starting_intercept() const;

    // omega_i ~ PG(n_i, b0 + x_i' beta), in row order.
    void sample_omega(F omega, const F& beta, double b0, RNG& r) const;

    // (b0, beta) jointly given omega, lambda and tau: beta from its law with
    // b0 integrated out (the weighted regression on the design centred at
    // the omega-weighted means), by the Cholesky or, with fast, the
    // O(N^2 P) Gaussian draw; then b0 given beta,
    // N((sum kappa - omega' X beta) / sum omega, 1 / sum omega).
    // Returns b0 (0 without an intercept).
    double sample_coefficients(F beta, const F& omega, const F& lambda, double tau, bool fast,
                               RNG& r) const;
};

#endif
