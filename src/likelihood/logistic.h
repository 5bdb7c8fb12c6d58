#ifndef TARNWICK_LIKELIHOOD_LOGISTIC_H
#define TARNWICK_LIKELIHOOD_LOGISTIC_H

// The binomial likelihood with the logit link under Polya-Gamma
// augmentation: y_i successes of n_i trials with success probability
// 1 / (1 + exp(-eta_i)), eta_i = b0 + x_i' beta. Given omega_i ~
// PG(n_i, eta_i) the likelihood is proportional to
// exp(kappa_i eta_i - omega_i eta_i^2 / 2), kappa_i = y_i - n_i / 2: the
// working Gaussian view z_i = kappa_i / omega_i with weights omega_i and
// scale 1. The intercept b0 has a flat prior, or is held at 0.
#include <cstdint>
#include <memory>

#include "likelihood/rows_likelihood.h"
#include "matrix/block.h"
#include "matrix/frame.h"
#include "model/bridge_regression.h"

class LogisticLikelihood : public RowsLikelihood {
public:
    // X (N x P), successes y and trials n (N x 1 each), read in place: the
    // caller keeps them alive and unchanged for the life of the object.
    // The chain starts at the least-squares coefficients of the centred
    // proportions y / n - 1/2 on X, from a normal model built here as
    // `build` says and let go once the start is taken.
    LogisticLikelihood(const Frame<double>& X, const Frame<double>& y, const Frame<double>& n,
                       bool intercept, ModelBuild build);

    // omega_i ~ PG(n_i, b0 + x_i' beta), in row order.
    void augment(const Frame<double>& beta, double b0, double sig2, RNG& r) override;
    WorkingGaussian working() const override;

    // log(successes / failures) over all rows, clipped to [-10, 10].
    double starting_intercept() const override;
    void starting_coefficients(Block<double>& beta) override;

private:
    Block<double> n_, kappa_, omega_, z_;
    Block<double> proportion_;
    std::unique_ptr<BridgeRegression> start_;
};

#endif
