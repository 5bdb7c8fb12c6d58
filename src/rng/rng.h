#ifndef TARNWICK_RNG_RNG_H
#define TARNWICK_RNG_RNG_H

#include "rng/basic_rng.h"

// The generator every sampler of the library draws with: the standard
// variates of BasicRNG plus the truncated and special ones. Like its base
// it holds no state, so which object a draw receives makes no difference.
// The samplers never raise: bad parameters are reported on the console and
// answered with a fallback value.
class RNG : public BasicRNG {
public:
    // Exponential with the given rate shifted to start at left, or
    // restricted to [left, right].
    double texpon_rate(double left, double rate);
    double texpon_rate(double left, double right, double rate);

    // The optimal rate of the exponential proposal for the normal tail
    // beyond left, and the right bound above which that proposal serves an
    // interval starting at left >= 0.
    double alphastar(double left);
    double lowerbound(double left);

    // Normal restricted to (left, inf) or (left, right), standard or with
    // mean mu and standard deviation sd.
    double tnorm(double left);
    double tnorm(double left, double mu, double sd);
    double tnorm(double left, double right);
    double tnorm(double left, double right, double mu, double sd);

    // Standard normal restricted to [1/sqrt(t), inf), by exponential pairs.
    double tnorm_tail(double t);

    // Weight of term k >= 1 of the beta mixture that represents a gamma
    // variable of shape a and rate b restricted to (0, 1).
    double omega_k(int k, double a, double b);
    // Gamma of shape a and rate b restricted to (0, 1), by that mixture.
    double right_tgamma_beta(double a, double b);
    // Gamma of the given shape and rate restricted to (0, right].
    double rtgamma_rate(double shape, double rate, double right);
    // Gamma of the given shape and rate restricted to [trunc, inf);
    // needs shape >= 1 and trunc > 0.
    double ltgamma(double shape, double rate, double trunc);

    // Inverse Gaussian with mean mu and shape lambda.
    double igauss(double mu, double lambda);
    // scale / chi-square(1) restricted to (0, trunc].
    double rtinvchi2(double scale, double trunc);

    // The beta function B(a, b), or its log.
    static double Beta(double a, double b, bool use_log);
    // The inverse-Gaussian distribution function.
    static double p_igauss(double x, double mu, double lambda);
};

#endif
