// The conditional draws of the normal-mixture scheme. Each coefficient
// carries a mixing variable lambda_j with beta_j | lambda_j ~ N(0, tau^2 /
// lambda_j); given beta_j, lambda_j / 2 is a positive stable variable of
// index alpha / 2 tilted by beta_j^2 / tau^2. Given the lambdas the
// coefficients are Gaussian.
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "linalg/linalg.h"
#include "model/bridge_regression.h"
#include "model/gaussian_coefficients.h"
#include "rng/rng.h"
#include "rng/tilted_stable.h"

namespace {

[[noreturn]] void refuse_tilt(uint32_t j, double beta, double tau, double alpha)
{
    char text[400];
    std::snprintf(text, sizeof text,
                  "the tilt (beta_j / tau)^2 of the normal mixture is outside the range of "
                  "doubles (coefficient %u = %g, tau = %g, alpha = %g): tau is too small for "
                  "this scheme; a larger alpha, a prior of nu = tau^-alpha nearer 1, or the "
                  "triangle mixture avoids it",
                  j + 1, beta, tau, alpha);
    throw std::runtime_error(text);
}

}


// A tilt beta_j^2 / tau^2 beyond the doubles (tau^2 rounds to 0 for tau
// below about 1e-154, as a small alpha makes it) would give a NaN mixing
// variable and NaN from then on; it is refused before anything is drawn.
void BridgeRegression::sample_lambda(F lambda, F beta, double alpha, double tau, RNG& r)
{
    for (uint32_t j = 0; j < P; ++j) {
        double h = beta(j) * beta(j) / (tau * tau);
        if (!std::isfinite(h)) refuse_tilt(j, beta(j), tau, alpha);
        lambda(j) = 2.0 * retstable_LD(h, alpha / 2.0, r, 1.0);
    }
}

// beta ~ N(A^-1 r, sig2 A^-1) through the upper Cholesky factor U of A
// (A = U'U): the mean by two triangular solves, the noise as U^-1 z with z
// standard normal.
void gaussian_coefficients_cholesky(Frame<double> beta, const Frame<double>& G,
                                    const Frame<double>& r, const Frame<double>& lambda,
                                    double sig2, double tau, RNG& rng)
{
    const uint32_t P = G.rows;
    // The one copy of G; the factor then overwrites it in place (chol's
    // copy of a frame onto itself does nothing).
    Block<double> U(G);
    for (uint32_t j = 0; j < P; ++j) U(j, j) = U(j, j) + sig2 * lambda(j) / (tau * tau);
    chol(U, U, 'U');

    beta.copy(r);
    trsm(U, beta, 'T');
    trsm(U, beta, 'N');

    Block<double> z(P, 1, 1);
    for (uint32_t j = 0; j < P; ++j) z(j) = rng.norm(0.0, 1.0);
    trsm(U, z, 'N');

    double sd = std::sqrt(sig2);
    for (uint32_t j = 0; j < P; ++j) beta(j) = sd * z(j) + beta(j);
    // A matrix that is not positive definite leaves a partial factor, whose
    // draw may still be finite; one that is not is refused.
    for (uint32_t j = 0; j < P; ++j) {
        if (!std::isfinite(beta(j))) {
            char text[300];
            std::snprintf(text, sizeof text,
                          "the coefficient draw is not finite (coefficient %u): the posterior "
                          "precision X'WX + diag(lambda) sig2 / tau^2 is not positive definite "
                          "(sig2 = %g, tau = %g), as with duplicated columns under a prior that "
                          "holds them apart too weakly",
                          j + 1, sig2, tau);
            throw std::runtime_error(text);
        }
    }
}

// The linear model: G = X'X, r = X'y.
void BridgeRegression::sample_beta_stable(F beta, F lambda, double alpha, double sig2, double tau,
                                          RNG& r)
{
    (void)alpha;
    gaussian_coefficients_cholesky(beta, XX, Xy, lambda, sig2, tau, r);
}

// Coordinate by coordinate, as if X'X were diagonal.
void BridgeRegression::sample_beta_stable_ortho(F beta, F lambda, double alpha, double sig2,
                                                double tau, RNG& r)
{
    (void)alpha;
    for (uint32_t j = 0; j < P; ++j) {
        double d = XX(j, j) + lambda(j) * sig2 / (tau * tau);
        beta(j) = r.norm(Xy(j) / d, std::sqrt(sig2 / d));
    }
}

// 1 / tau^2 ~ Gamma(tau_shape, rate tau_rate) a priori; given the lambdas
// its conditional is again a gamma.
void BridgeRegression::sample_tau_stable(F tau, const F& beta, const F& lambda, double tau_shape,
                                         double tau_rate, RNG& r)
{
    double shape = 0.5 * P + tau_shape;
    double rate = tau_rate;
    for (uint32_t j = 0; j < P; ++j) rate += 0.5 * beta(j) * beta(j) * lambda(j);
    double g = r.gamma_rate(shape, rate);
    tau(0) = std::sqrt(1.0 / g);
}
