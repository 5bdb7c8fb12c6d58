#ifndef TARNWICK_LIKELIHOOD_NEGATIVE_BINOMIAL_H
#define TARNWICK_LIKELIHOOD_NEGATIVE_BINOMIAL_H

// Negative binomial counts as a likelihood of the one chain engine: y_i
// with mean mu_i = exp(eta_i), eta_i = b0 + x_i' beta + offset_i, and size
// r. With psi_i = eta_i - log r the likelihood is exp(y_i psi_i) /
// (1 + exp(psi_i))^(y_i + r) up to a factor free of (b0, beta); given
// omega_i ~ PG(y_i + r, psi_i) it is exp(kappa_i psi_i - omega_i psi_i^2 / 2),
// kappa_i = (y_i - r) / 2: the working Gaussian view z_i = kappa_i /
// omega_i - offset_i + log r with weights omega_i and scale 1. With r
// sampled, the augmentation first draws r given the linear predictor with
// the omegas integrated out (a slice update of log r under its gamma
// prior).
#include <cstdint>
#include <vector>

#include "likelihood/likelihood.h"
#include "matrix/block.h"
#include "matrix/frame.h"
#include "model/bridge_regression.h"

struct CountSpec {
    double size;        // held when > 0, else sampled
    double size_shape;  // size ~ Gamma(size_shape, size_rate) when sampled
    double size_rate;
};

class NegativeBinomialLikelihood : public Likelihood {
public:
    // X (N x P), counts y and offsets (N x 1 each), read in place: the
    // caller keeps them alive and unchanged for the life of the object. The
    // chain starts at the least-squares coefficients of log(y + 1/2) less
    // the offset, from a normal model built as `build` says.
    NegativeBinomialLikelihood(const Frame<double>& X, const Frame<double>& y,
                               const Frame<double>& offset, bool intercept,
                               const CountSpec& spec, ModelBuild build);

    uint32_t observations() const override { return N_; }
    uint32_t predictors() const override { return P_; }

    void augment(const Frame<double>& beta, double b0, double sig2, RNG& r) override;
    WorkingGaussian working() const override;

    bool has_intercept() const override { return intercept_; }
    // log(mean count + 1/2) less the mean offset, clipped to [-10, 10].
    double starting_intercept() const override;
    void starting_coefficients(Block<double>& beta) override;

    // The size, where it is sampled.
    double own_parameter() const override;
    void set_own_parameter(double value) override;

    // The sizes of every augmentation so far, in order (size sampled; empty
    // otherwise).
    const std::vector<double>& size_draws() const { return size_draws_; }

private:
    // eta = b0 + X beta + offset into linear_.
    void linear_predictor(const Frame<double>& beta, double b0);

    uint32_t N_, P_;
    bool intercept_;
    Frame<double> X_, y_, offset_;
    Block<double> linear_;
    CountSpec spec_;
    ModelBuild build_;
    double size_;
    Block<double> omega_, z_;
    std::vector<double> size_draws_;
};

#endif
