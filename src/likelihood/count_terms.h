#ifndef TARNWICK_LIKELIHOOD_COUNT_TERMS_H
#define TARNWICK_LIKELIHOOD_COUNT_TERMS_H

// The log likelihoods of counts y_i with log mean eta_i (the linear
// predictor, exposure included), as the count families' draws read them.
// The negative binomial with size r has mean mu = exp(eta) and variance
// mu + mu^2 / r; as a function of psi = eta - log r it is
// exp(y psi) / (1 + exp(psi))^(y + r) up to a factor free of eta, which is
// what its Polya-Gamma augmentation, PG(y + r, psi), makes Gaussian.
#include <cstdint>

// sum_i log NB(y_i | r, exp(eta_i)), in full (the terms in r included).
double negative_binomial_log_likelihood(const double* y, const double* eta, uint32_t N,
                                        double size);

// log(1 + exp(x)) without overflow.
double log1p_exp(double x);

#endif
