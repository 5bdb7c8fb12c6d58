#ifndef TARNWICK_MODEL_GAUSSIAN_COEFFICIENTS_H
#define TARNWICK_MODEL_GAUSSIAN_COEFFICIENTS_H

// The Gaussian coefficient draw of the normal mixture, for any likelihood
// that is Gaussian in the coefficients given its latent variables:
//   beta ~ N(A^-1 r, sig2 A^-1),  A = G + (sig2 / tau^2) diag(lambda),
// where G = W'W and r = W'v for a design W (N x P) and a response v
// (N x 1). The linear model has W = X, v = y; the logistic model under
// Polya-Gamma augmentation has sig2 = 1, W = Omega^(1/2) X and
// v = Omega^(-1/2) kappa. Both draws take the P coefficients' normal
// variates first; the fast one then N more.
#include <functional>

#include "matrix/frame.h"

class RNG;

// Through the upper Cholesky factor of A, from G (P x P) and r (P x 1):
// O(P^3).
void gaussian_coefficients_cholesky(Frame<double> beta, const Frame<double>& G,
                                    const Frame<double>& r, const Frame<double>& lambda,
                                    double sig2, double tau, RNG& rng);

// From W and v themselves, factoring an N x N matrix: O(N^2 P), the cheaper
// draw when P > N.
void gaussian_coefficients_fast(Frame<double> beta, const Frame<double>& W,
                                const Frame<double>& v, const Frame<double>& lambda, double sig2,
                                double tau, RNG& rng);

// The fast draw with its N x N solve given: solve(w) replaces w by
// (I_N + W D W' / sig2)^-1 w, D = diag(tau^2 / lambda_j). The same
// variates in the same order as the draw above.
using FastSolve = std::function<void(Frame<double>)>;
void gaussian_coefficients_fast(Frame<double> beta, const Frame<double>& W,
                                const Frame<double>& v, const Frame<double>& lambda, double sig2,
                                double tau, RNG& rng, const FastSolve& solve);

// M = M + W diag(s)^2 W' (upper triangle, M N x N) for W N x P and s P x 1,
// a block of scaled columns at a time, without a copy of W.
void add_scaled_gram(Frame<double> M, const Frame<double>& W, const Frame<double>& s);

#endif
