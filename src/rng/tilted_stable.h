#ifndef TARNWICK_RNG_TILTED_STABLE_H
#define TARNWICK_RNG_TILTED_STABLE_H

#include "rng/rng.h"

// sin(x)/x, accurate near 0.
double sinc(double x);

// Zolotarev's function without its outer power:
// ((1-alpha) sinc((1-alpha)x))^(1-alpha) (alpha sinc(alpha x))^alpha / sinc(x).
double A_(double x, double alpha);

// B(x)/B(0) with B(x) = sin x / (sin(alpha x)^alpha sin((1-alpha) x)^(1-alpha)).
double BdB0(double x, double alpha);

// One positive alpha-stable variate under an exponential tilt, by Devroye's
// double rejection: its Laplace transform is
// E exp(-s S) = exp(-V0 ((h + s)^alpha - h^alpha)), s >= 0.
// Domain: tilt h >= 0, index 0 < alpha <= 1, scale V0 >= 0; outside it the
// parameters are reported and the result is NaN.
double retstable_LD(double h, double alpha, RNG& rng, double V0);

#endif
