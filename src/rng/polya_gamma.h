#ifndef TARNWICK_RNG_POLYA_GAMMA_H
#define TARNWICK_RNG_POLYA_GAMMA_H

#include "rng/rng.h"

// Polya-Gamma variates. PG(b, z) is the law of
//   (1 / (2 pi^2)) sum_{k >= 1} g_k / ((k - 1/2)^2 + z^2 / (4 pi^2)),
// g_k independent Gamma(b, 1), with Laplace transform
//   E exp(-s w) = cosh(z / 2)^b / cosh(sqrt((z^2 / 2 + s) / 2))^b,
// mean b tanh(z / 2) / (2 z) and variance
// b (sinh z - z) / (4 z^3 cosh(z / 2)^2) (b / 4 and b / 24 at z = 0).

// a_n(x) / a_0(x) for n >= 1, where a_n(x) is term n of the alternating
// series of the density of J*(1) at x >= 0, in the form that decreases in n
// from the first term on: (2n + 1) exp(-2 n (n + 1) / x) up to x = 0.64, the
// form built on the inverse-Gaussian kernel, and
// (2n + 1) exp(-pi^2 x n (n + 1) / 2) beyond. As a ratio it neither
// overflows nor underflows to 0/0 anywhere.
double polya_gamma_ratio(int n, double x);

// PG(1, z), exactly, by Devroye's alternating-series method: a proposal
// that mixes an inverse Gaussian restricted to (0, 0.64] with an
// exponential beyond 0.64, accepted by the partial sums of the series.
// Each try draws a uniform for the piece, the proposal, then a uniform
// for the series test. A z that is not finite is reported and gives NaN.
double polya_gamma_1(double z, RNG& rng);

// The mean and variance of PG(1, z), exact to rounding for every finite z.
double polya_gamma_mean1(double z);
double polya_gamma_var1(double z);

// PG(b, z) for real b >= 0 by the gamma series truncated after K terms,
// its tail replaced by a gamma variate of the same mean and variance; K
// grows with |z| only, up to kPolyaGammaMaxTerms. The law drawn is within
// kPolyaGammaRelativeError standard deviations of PG(b, z) in Wasserstein
// distance, for every b, while K stays below that cap (|z| up to about
// 1050); beyond it the mean and variance are still exact.
const double kPolyaGammaRelativeError = 1e-3;
const int kPolyaGammaMaxTerms = 20000;
double polya_gamma_series(double b, double z, RNG& rng);

// PG(b, z) for real b >= 0 (0 for b = 0, with no draw). Whole b up to
// kPolyaGammaExactLimit is the sum of b exact draws of PG(1, z); below that
// limit a b with a fraction f adds PG(f, z) by the series; beyond it the
// whole of PG(b, z) comes from the series. The limit is about where the
// series, some 40 to 100 gamma variates for |z| up to 5, costs less than
// the sum. A b or z that is not finite, or a negative b, is reported and
// gives NaN.
const double kPolyaGammaExactLimit = 20.0;
double polya_gamma(double b, double z, RNG& rng);

#endif
