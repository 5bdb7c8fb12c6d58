#ifndef TARNWICK_LIKELIHOOD_LIKELIHOOD_H
#define TARNWICK_LIKELIHOOD_LIKELIHOOD_H

// What a chain asks of the likelihood of its data. Every likelihood here is
// Gaussian in the intercept b0 and the coefficients beta once its
// augmentation is given (latent variables per observation: none for the
// normal model, the Polya-Gamma omega_i of the logistic, a latent
// precision for Student-t or Laplace errors):
//   p(data | b0, beta, augmentation)
//     ∝ exp(-sum_i w_i (z_i - b0 - x_i' beta)^2 / (2 sig2)),
// its working Gaussian view: the rows x_i, a working response z_i,
// weights w_i and a scale sig2 (1 where the family has none). The normal
// model has z = y, w = 1; the logistic z = kappa / omega, w = omega, sig2 =
// 1. A chain of the normal mixture then needs of the likelihood only what
// this class declares: augment, draw the coefficients given their prior
// precisions lambda_j / tau^2, draw b0 and sig2 where the family has them,
// and the two fit terms of the non-centred tau step.
//
// The defaults work from working() alone, by weighted least squares
// (likelihood/weighted_gaussian.h): the Gram matrix X'WX and X'Wz are
// formed a block of columns at a time, never as a copy of X, and the
// O(N^2 P) draw scales rows by sqrt(w_i) the same way. A family overrides
// a default where it knows better (the normal model draws through its
// precomputed X'X and decomposition, which also keeps the draws of the
// host entries); a new family is one file that implements augment() and
// working(), and whatever of the rest its model has.
#include <cstdint>

#include "matrix/block.h"
#include "matrix/frame.h"

class RNG;

// The Gaussian view of the likelihood under its current augmentation.
// Frames view memory that the likelihood owns or reads in place; they hold
// until the next augment().
struct WorkingGaussian {
    Frame<double> X;        // N x P, the rows; empty when the likelihood has none (sufficient
                            // statistics), whose family then overrides every default
    Frame<double> z;        // N x 1, the working response
    Frame<double> weights;  // N x 1, w_i >= 0; empty for unit weights
    double sig2 = 1.0;      // the scale common to all rows, where the family has none
};

// q = |W^(1/2) X beta|^2 and m = (z - b0)' W X beta: the likelihood as a
// function of a common factor t of the coefficients (beta -> t beta) is
// exp(-(q t^2 - 2 m t) / (2 sig2)) up to a constant.
struct FitTerms {
    double q = 0.0;
    double m = 0.0;
};

// How the coefficients of the normal mixture are drawn given the lambdas.
enum class CoefficientDraw {
    cholesky,  // through the P x P precision: O(N P^2 + P^3)
    fast,      // through an N x N system: O(N^2 P), the cheaper when P > N
    ortho      // coordinate by coordinate, as if X'WX were diagonal
};

// The inverse-gamma prior of sig2.
struct ScalePrior {
    double shape;
    double scale;
};

class Likelihood {
public:
    virtual ~Likelihood() = default;

    virtual uint32_t observations() const = 0;
    virtual uint32_t predictors() const = 0;

    // The latent variables of the augmentation given the linear predictor
    // b0 + X beta (and sig2), drawn in row order. Nothing for the normal model.
    virtual void augment(const Frame<double>& beta, double b0, double sig2, RNG& r);

    // The working Gaussian view, under the augmentation last drawn.
    virtual WorkingGaussian working() const = 0;

    // beta ~ its Gaussian conditional given the prior beta_j ~ N(0, tau^2 /
    // lambda_j), the view and sig2, with b0 integrated out when the model
    // has one (the columns centred at their weighted means).
    virtual void draw_coefficients(Frame<double> beta, const Frame<double>& lambda, double tau,
                                   double sig2, CoefficientDraw how, RNG& r);

    // Whether b0 is a parameter (with a flat prior); its draw given beta,
    // N(sum w (z - X beta) / sum w, sig2 / sum w); where a chain starts it.
    virtual bool has_intercept() const { return false; }
    virtual double draw_intercept(const Frame<double>& beta, double sig2, RNG& r);
    virtual double starting_intercept() const { return 0.0; }

    // Whether sig2 is a parameter; its draw given (b0, beta) under the prior,
    // sig2 ~ InvGamma(shape + N / 2, scale + sum w (z - b0 - X beta)^2 / 2).
    virtual bool has_scale() const { return false; }
    virtual double draw_scale(const Frame<double>& beta, double b0, const ScalePrior& prior,
                              RNG& r);

    // The fit terms at (b0, beta) under the current view.
    virtual FitTerms fit_terms(const Frame<double>& beta, double b0) const;

    // Where a chain's coefficients start (P x 1 x 1); zeros by default. Called
    // once, before the first draw.
    virtual void starting_coefficients(Block<double>& beta);

    // A parameter that the likelihood draws itself in its augmentation and
    // that the next augmentation starts from (the df of t errors, the size
    // of counts, when sampled): part of the state of a chain that is stopped
    // and continued. NaN when there is none.
    virtual double own_parameter() const;
    // Sets it where a continued chain stood; std::invalid_argument when the
    // likelihood has one and the value is not a positive number. Ignored
    // when there is none.
    virtual void set_own_parameter(double value);

protected:
    // `value` when it is a positive finite number, else
    // std::invalid_argument naming the parameter.
    static double checked_own_parameter(double value, const char* name);
};

#endif
