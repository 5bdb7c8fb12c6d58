// Exponential variates shifted to start at a bound, or restricted to an
// interval by inverting the truncated distribution function.
#include <cmath>

#include "host/console.h"
#include "rng/rng.h"

double RNG::texpon_rate(double left, double rate)
{
    if (rate < 0) {
        console_printf("texpon_rate: rate < 0, return 0\n");
        return 0;
    }
    // A positive rate whose reciprocal overflows (below about 5.6e-309)
    // would reach the host's exponential as an infinite scale, which gives
    // NaN; a standard exponential divided by the rate is the draw, from the
    // same one variate, infinite when it lies beyond the largest double.
    if (rate > 0 && !std::isfinite(1.0 / rate)) return left + expon_rate(1.0) / rate;
    return left + expon_rate(rate);
}

double RNG::texpon_rate(double left, double right, double rate)
{
    if (left == right) return left;
    if (left > right) {
        console_printf("texpon_rate: left > right, return 0.\n");
        return 0;
    }
    if (rate < 0) {
        console_printf("texpon_rate: rate < 0, return 0\n");
        return 0;
    }
    // As the rate goes to 0 the truncated exponential becomes the uniform
    // on [left, right]; at 0 itself the inversion below would be 0/0.
    if (rate == 0) return flat(left, right);
    // left - ln(1 - (1 - e) u) / rate with e = exp((left - right) rate),
    // written with expm1 and log1p so that a small rate keeps its digits
    // instead of collapsing every draw onto left.
    const double u = unif();
    return left - std::log1p(std::expm1((left - right) * rate) * u) / rate;
}
