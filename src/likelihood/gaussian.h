#ifndef TARNWICK_LIKELIHOOD_GAUSSIAN_H
#define TARNWICK_LIKELIHOOD_GAUSSIAN_H

// The normal linear model y = X beta + e, e ~ N(0, sig2 I), as a
// likelihood: the data and their decomposition are those of a
// BridgeRegression (model/bridge_regression.h), whose draws it uses, so
// that a chain over it draws exactly as the host entries do. No
// augmentation; the working view is (X, y) with unit weights; no
// intercept (the R layer centres y and X).
#include "likelihood/likelihood.h"
#include "model/bridge_regression.h"

class GaussianLikelihood : public Likelihood {
public:
    // The model stays the caller's and must outlive this object.
    explicit GaussianLikelihood(BridgeRegression& model) : model_(model) {}

    uint32_t observations() const override;
    uint32_t predictors() const override { return model_.P; }
    WorkingGaussian working() const override;

    // Through X'X (cholesky, ortho) or the rows (fast), as the model draws.
    void draw_coefficients(Frame<double> beta, const Frame<double>& lambda, double tau,
                           double sig2, CoefficientDraw how, RNG& r) override;

    bool has_scale() const override { return true; }
    // The model's draw, from its residual sum of squares; b0 is not read.
    double draw_scale(const Frame<double>& beta, double b0, const ScalePrior& prior,
                      RNG& r) override;

    // From the decomposition when there is one, in O(min(N, P) P); else
    // from X'X, or from the rows when the model has no X'X (a wide build).
    FitTerms fit_terms(const Frame<double>& beta, double b0) const override;

    void starting_coefficients(Block<double>& beta) override;

    BridgeRegression& model() const { return model_; }

private:
    BridgeRegression& model_;
};

#endif
