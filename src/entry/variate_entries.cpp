// The host entries that fill a vector with truncated-normal, truncated-
// exponential, truncated-gamma, tilted stable and Polya-Gamma variates, and the
// classifier of special values. Element i of the output is drawn from element i of each
// parameter array.
#include <cmath>

#include <R_ext/Arith.h>

#include "entry/entries.h"
#include "entry/variate_frame.h"
#include "host/console.h"
#include "rng/polya_gamma.h"
#include "rng/tilted_stable.h"

// Fills host arrays with random variates, one per element, by handing variate_frame a lambda that
// maps the generator and an index to a value. Some entries pass their parameters straight to a
// kernel, while rtexpon_rate and rtnorm first inspect each element to choose among kernels or
// return a missing value. The parameter arrays are not recycled, so each needs at least as many
// elements as the output. mytest stands apart: it draws nothing and reports how special values
// look from this side of the call.
extern "C" void rtexpon_rate_left(double* x, const double* left, const double* rate, const int* n)
{
    variate_frame(x, n, [&](RNG& rng, int i) { return rng.texpon_rate(left[i], rate[i]); });
}

extern "C" void rtexpon_rate_both(double* x, const double* left, const double* right, const double* rate,
                                  const int* n)
{
    variate_frame(x, n, [&](RNG& rng, int i) { return rng.texpon_rate(left[i], right[i], rate[i]); });
}

extern "C" void rtexpon_rate(double* x, const double* left, const double* right, const double* rate,
                             const int* n)
{
    variate_frame(x, n, [&](RNG& rng, int i) {
        // An element caught here returns before the generator is touched, so it uses up no random
        // numbers.
        if (!R_finite(left[i]) || R_isnancpp(right[i]) || R_IsNA(right[i]) || R_isnancpp(rate[i]) ||
            R_IsNA(rate[i])) {
            const double result = R_NaN;
            console_printf("rtexpon_rate: caught non finite left value: %g; x[i] = %g.\n", left[i], result);
            return result;
        }
        // An upper bound of +Inf passes the check above and takes the one-sided draw: left 1 and
        // right 3 use both bounds, left 1 and right +Inf only the lower.
        if (R_finite(right[i])) return rng.texpon_rate(left[i], right[i], rate[i]);
        return rng.texpon_rate(left[i], rate[i]);
    });
}

extern "C" void rtnorm_left(double* x, const double* left, const double* mu, const double* sd, const int* n)
{
    variate_frame(x, n, [&](RNG& rng, int i) { return rng.tnorm(left[i], mu[i], sd[i]); });
}

extern "C" void rtnorm_both(double* x, const double* left, const double* right, const double* mu,
                            const double* sd, const int* n)
{
    variate_frame(x, n, [&](RNG& rng, int i) { return rng.tnorm(left[i], right[i], mu[i], sd[i]); });
}

extern "C" void rtnorm(double* x, const double* left, const double* right, const double* mu, const double* sd,
                       const int* n)
{
    variate_frame(x, n, [&](RNG& rng, int i) {
        const double values[] = {left[i], right[i], mu[i], sd[i]};
        bool nan = false;
        bool na = false;
        // NA is one of the NaNs: only a NaN needs the host's NA test.
        for (double v : values) {
            if (std::isnan(v)) {
                nan = true;
                na = na || R_IsNA(v);
            }
        }
        // NA takes precedence over a plain NaN: with left NaN and mu NA the result is NA. Both
        // returns come before any draw.
        if (na) return R_NaReal;
        if (nan) return R_NaN;
        if (left[i] == R_NegInf && right[i] == R_PosInf) return rng.norm(mu[i], sd[i]);
        // The kernel with one bound truncates from below, so an upper bound is handled by
        // reflection. With right = 2 and mu = 5 it draws above -2 around -5; a draw of -1.5
        // becomes 1.5, which is below 2.
        if (left[i] == R_NegInf) return -rng.tnorm(-right[i], -mu[i], sd[i]);
        if (right[i] == R_PosInf) return rng.tnorm(left[i], mu[i], sd[i]);
        return rng.tnorm(left[i], right[i], mu[i], sd[i]);
    });
}

extern "C" void rrtgamma_rate(double* x, const double* shape, const double* rate, const double* right,
                              const int* n)
{
    // No element is checked here, in contrast to rtnorm; the kernel receives the three values as
    // the host gave them.
    variate_frame(x, n, [&](RNG& rng, int i) { return rng.rtgamma_rate(shape[i], rate[i], right[i]); });
}

extern "C" void mytest(int* code, double* x)
{
    const double value = x[0];
    int c = 0;
    // Later tests overwrite earlier ones, so their order matters. NA is also a NaN: it sets 1 here
    // and ends as 4, while an ordinary NaN stays at 1. A finite number keeps 0.
    if (R_isnancpp(value)) c = 1;
    if (value == R_PosInf) c = 2;
    if (value == R_NegInf) c = 3;
    if (R_IsNA(value)) c = 4;
    code[0] = c;
    // Tests the copy taken on entry, after the code is stored: an input of 0 reports code 0 and
    // comes back as NA.
    if (value == 0.0) x[0] = R_NaReal;
}

extern "C" void retstable_LD(double* x, const double* alpha, const double* V0, const double* h, const int* n)
{
    // The host passes alpha, V0, h; the sampler takes h first and V0 last.
    variate_frame(x, n, [&](RNG& rng, int i) { return retstable_LD(h[i], alpha[i], rng, V0[i]); });
}

extern "C" void rpolya_gamma(double* x, const double* b, const double* z, const int* n)
{
    variate_frame(x, n, [&](RNG& rng, int i) { return polya_gamma(b[i], z[i], rng); });
}
