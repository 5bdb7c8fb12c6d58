#ifndef TARNWICK_LIKELIHOOD_POISSON_H
#define TARNWICK_LIKELIHOOD_POISSON_H

// Poisson counts as a likelihood of the one chain engine: y_i with mean
// exp(eta_i), eta_i = b0 + x_i' beta + offset_i. No Polya-Gamma
// augmentation makes this likelihood Gaussian, so the coefficients and the
// intercept are drawn by an exact Metropolis-Hastings step: the proposal
// from theta = (b0, beta) is the Gaussian of one Fisher-scoring step at
// theta, N(A^-1 b, A^-1) with A = X1' W X1 + D and b = A theta - D theta +
// X1' (y - mu), W = diag(mu), mu = exp(eta), X1 = [1 X] (or X without an
// intercept) and D the prior precisions (0 for b0, lambda_j / tau^2 for
// beta_j); it is accepted with the ratio of the posterior times the
// reverse proposal density over the same forward, both Gaussians formed
// exactly. draw_coefficients() makes the step; draw_intercept() gives the
// intercept that goes with it.
//
// The step costs two Gram matrices of X1 and two Cholesky factors of
// order P + 1.
#include <cstdint>

#include "likelihood/rows_likelihood.h"
#include "matrix/block.h"
#include "matrix/frame.h"
#include "model/bridge_regression.h"

class PoissonLikelihood : public RowsLikelihood {
public:
    // X (N x P), counts y and offsets (N x 1 each), read in place: the
    // caller keeps them alive and unchanged for the life of the object.
    // The chain starts at the least-squares coefficients of log(y + 1/2)
    // less the offset, from a normal model built as `build` says.
    PoissonLikelihood(const Frame<double>& X, const Frame<double>& y, const Frame<double>& offset,
                      bool intercept, ModelBuild build);

    // Takes the current (b0, beta); draws nothing.
    void augment(const Frame<double>& beta, double b0, double sig2, RNG& r) override;
    // The Fisher-scoring view at the current point: z = eta - offset +
    // (y - mu) / mu, weights mu.
    WorkingGaussian working() const override;

    void draw_coefficients(Frame<double> beta, const Frame<double>& lambda, double tau,
                           double sig2, CoefficientDraw how, RNG& r) override;
    double draw_intercept(const Frame<double>& beta, double sig2, RNG& r) override;
    FitTerms fit_terms(const Frame<double>& beta, double b0) const override;

    // log(mean count + 1/2) less the mean offset, clipped to [-10, 10].
    double starting_intercept() const override;
    void starting_coefficients(Block<double>& beta) override;

private:
    // The proposal at theta: its Cholesky factor U (A = U'U), its mean, and
    // the log posterior at theta (up to a constant), given the prior
    // precisions.
    struct Proposal {
        Block<double> U, mean;
        double log_posterior = 0.0;
    };
    void propose_at(Proposal& q, const Block<double>& theta, const Block<double>& precision);
    // log N(x; q.mean, A^-1) up to a constant common to all proposals.
    static double log_density(const Proposal& q, const Block<double>& x);

    uint32_t Q_;  // P + 1 with an intercept, else P
    Frame<double> y_, offset_;
    ModelBuild build_;
    Block<double> X1_;      // N x Q: a column of ones first with an intercept
    Block<double> theta_;   // Q x 1: (b0, beta), the current point
    Block<double> mu_, z_;  // N x 1: the view at the current point
    double next_b0_ = 0.0;
};

#endif
