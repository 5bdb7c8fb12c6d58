#ifndef TARNWICK_LIKELIHOOD_SCALE_MIXTURE_H
#define TARNWICK_LIKELIHOOD_SCALE_MIXTURE_H

// The linear model with Student-t or Laplace errors as a likelihood of the
// one chain engine: y_i = b0 + x_i' beta + e_i, e_i | rho_i ~
// N(0, sig2 / rho_i) with the latent precisions of scale_mixtures.h. Its
// working Gaussian view is the data themselves with weights rho_i and the
// chain's sig2, so that the coefficients, the intercept and sig2 are drawn
// by the weighted defaults. The augmentation draws the rhos given the
// residuals and, for t errors with their degrees of freedom sampled, first
// df given the residuals with the rhos integrated out (a slice update of
// log df under its gamma prior).
#include <cstdint>
#include <vector>

#include "likelihood/likelihood.h"
#include "matrix/block.h"
#include "matrix/frame.h"
#include "model/bridge_regression.h"

enum class ErrorLaw { student_t, laplace };

struct ErrorSpec {
    ErrorLaw law;
    double df;        // t: held when > 0, else sampled
    double df_shape;  // t with df sampled: df ~ Gamma(df_shape, df_rate)
    double df_rate;
};

class ScaleMixtureLikelihood : public Likelihood {
public:
    // X (N x P) and y (N x 1), read in place: the caller keeps them alive
    // and unchanged for the life of the object.
    // The chain starts at the least-squares coefficients, from a normal
    // model built as `build` says.
    ScaleMixtureLikelihood(const Frame<double>& X, const Frame<double>& y, bool intercept,
                           const ErrorSpec& spec, ModelBuild build);

    uint32_t observations() const override { return N_; }
    uint32_t predictors() const override { return P_; }

    void augment(const Frame<double>& beta, double b0, double sig2, RNG& r) override;
    WorkingGaussian working() const override;

    bool has_intercept() const override { return intercept_; }
    // The mean of y.
    double starting_intercept() const override;
    bool has_scale() const override { return true; }
    void starting_coefficients(Block<double>& beta) override;

    // The df, where it is sampled.
    double own_parameter() const override;
    void set_own_parameter(double value) override;

    // The degrees of freedom of every augmentation so far, in order (t
    // errors with df sampled; empty otherwise).
    const std::vector<double>& df_draws() const { return df_draws_; }

private:
    uint32_t N_, P_;
    bool intercept_;
    Frame<double> X_, y_;
    ErrorSpec spec_;
    ModelBuild build_;
    double df_;
    Block<double> rho_, residual_;
    std::vector<double> df_draws_;
};

#endif
