#ifndef TARNWICK_LIKELIHOOD_SCALE_MIXTURES_H
#define TARNWICK_LIKELIHOOD_SCALE_MIXTURES_H

// Heavy-tailed errors as scale mixtures of normals: e_i | rho_i ~
// N(0, sig2 / rho_i), one latent precision rho_i per observation, so that
// given the rhos the regression is weighted least squares.
//  - Student-t with df degrees of freedom: rho_i ~ Gamma(df / 2, rate
//    df / 2); e_i is then t with scale sqrt(sig2).
//  - Laplace: 1 / rho_i ~ Exponential(mean 2); e_i then has density
//    exp(-|e_i| / s) / (2 s), s = sqrt(sig2).
// In both the law of the rhos does not involve sig2, so that sig2 given the
// rhos is the weighted model's inverse gamma.
#include <cstdint>

class RNG;

// rho ~ Gamma((df + 1) / 2, rate (df + e^2 / sig2) / 2), its law given the
// residual e.
double student_t_precision(double residual, double sig2, double df, RNG& r);

// rho ~ InverseGaussian(mean s / |e|, shape 1), its law given the residual
// e; at e = 0 (mean beyond any double) the limit, 1 / chi-square(1).
double laplace_precision(double residual, double sig2, RNG& r);

// sum_i log t_df(e_i / s) - N log s, s = sqrt(sig2): the log likelihood of
// the residuals under t errors, the rhos integrated out.
double student_t_log_likelihood(const double* residual, uint32_t N, double sig2, double df);

// The log density of the Gamma(shape, rate) prior of df (or of a count
// family's size), up to a constant, on the log scale of the parameter:
// shape log(x) - rate x, x = exp(log_x), with the Jacobian included.
double log_gamma_prior_on_log(double log_x, double shape, double rate);

#endif
