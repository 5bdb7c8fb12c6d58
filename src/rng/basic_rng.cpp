/*
 * Forwards each draw, distribution function and density to R's math library, turning rates into
 * the scales (1/rate) that its gamma and exponential routines take. Draws advance R's shared
 * random stream, so their order fixes the results; the static functions draw nothing.
 */
#include "rng/basic_rng.h"

#include <cmath>

// Rmath.h turns plain names (beta, df, rt, ...) into macros for the Rf_
// forms, so it is included here only and the Rf_ names are written out.
#include <R_ext/Random.h>
#include <Rmath.h>

double BasicRNG::unif() { return unif_rand(); }

double BasicRNG::flat(double a, double b) { return Rf_runif(a, b); }

double BasicRNG::norm(double mean, double sd) { return Rf_rnorm(mean, sd); }

double BasicRNG::norm(double sd) { return Rf_rnorm(0.0, sd); }

double BasicRNG::expon_mean(double mean) { return Rf_rexp(mean); }

// Rf_rexp takes the mean, so rate 4 is passed as 0.25.
double BasicRNG::expon_rate(double rate) { return Rf_rexp(1.0 / rate); }

double BasicRNG::gamma_scale(double shape, double scale) { return Rf_rgamma(shape, scale); }

double BasicRNG::gamma_rate(double shape, double rate) { return Rf_rgamma(shape, 1.0 / rate); }

double BasicRNG::igamma(double shape, double scale) { return 1.0 / Rf_rgamma(shape, 1.0 / scale); }

double BasicRNG::chisq(double df) { return Rf_rchisq(df); }

double BasicRNG::Rf_beta(double a, double b) { return ::Rf_rbeta(a, b); }

double BasicRNG::p_norm(double x, int use_log) { return Rf_pnorm5(x, 0.0, 1.0, 1, use_log); }

double BasicRNG::p_gamma_rate(double x, double shape, double rate, int use_log)
{
    return Rf_pgamma(x, shape, 1.0 / rate, 1, use_log);
}

double BasicRNG::log_gamma_tail(double x, double shape, bool lower_tail)
{
    // The final 1 asks for ln, which stays finite where the plain probability would underflow to
    // 0.
    return Rf_pgamma(x, shape, 1.0, lower_tail ? 1 : 0, 1);
}

double BasicRNG::gamma_tail_quantile(double log_p, double shape, bool lower_tail)
{
    // log_p is read as a log: ln 0.5 gives the median from either tail.
    return Rf_qgamma(log_p, shape, 1.0, lower_tail ? 1 : 0, 1);
}

double BasicRNG::Gamma(double x, int use_log)
{
    // The sign is lost: Gamma(-0.5), about -3.54, comes back as 3.54.
    double value = Rf_lgammafn(x);
    return use_log ? value : std::exp(value);
}

double BasicRNG::d_beta(double x, double a, double b) { return Rf_dbeta(x, a, b, 0); }
