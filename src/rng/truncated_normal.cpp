// Normal variates restricted to a half-line or an interval. Each region of
// the bounds gets the exact rejection scheme whose acceptance rate stays
// away from 0 there: the plain normal where the interval holds the centre
// and is wide, the uniform proposal on short intervals, and the exponential
// proposal with the optimal rate in the tails.
#include <cmath>
#include <limits>

#include "host/console.h"
#include "rng/rejection_count.h"
#include "rng/rng.h"

namespace {
const double not_a_number = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// Width below which an interval holding 0 is sampled by the uniform scheme:
// sqrt(2 pi) to eight decimals.
const double uniform_width = 2.50662827;
}

double RNG::alphastar(double left)
{
    // Beyond 1e150 the square would overflow; there alpha* equals left to
    // double precision (and 1/|left| for a bound that far below 0).
    if (std::fabs(left) < 1e150) return (left + std::sqrt(left * left + 4.0)) / 2.0;
    return left > 0 ? left : -1.0 / left;
}

double RNG::lowerbound(double left)
{
    const double rate = alphastar(left);
    return left + std::exp(0.25 * left * (left - rate)) / rate;
}

double RNG::tnorm(double left)
{
    // No value lies above a NaN or infinite bound: every try would fail.
    if (std::isnan(left) || left == infinity) return not_a_number;

    if (left < 0) {
        RejectionCount count(1000000, "left < 0; count: %i\n");
        while (true) {
            const double x = norm(0.0, 1.0);
            if (x > left) return x;
            count.rejected();
        }
    }

    const double rate = alphastar(left);
    RejectionCount count(1000000, "left > 0; count: %i\n");
    while (true) {
        const double x = left + expon_rate(rate);
        const double rho = std::exp(-(x - rate) * (x - rate) / 2.0);
        const double u = unif();
        if (rho > u) return x;
        count.rejected();
    }
}

double RNG::tnorm(double left, double mu, double sd)
{
    const double z = (left - mu) / sd;
    // With a mean far below the bound, sd t and -mu cancel and the sum can
    // round below left; the draw is then within rounding of left.
    const double draw = sd * tnorm(z) + mu;
    return draw < left ? left : draw;
}

double RNG::tnorm(double left, double right)
{
    if (std::isnan(right) || std::isnan(left)) {
        console_printf("Warning: nan sent to RNG::tnorm: left=%g, right=%g\n", left, right);
        console_printf("RNG::tnorm: parameter problem.\n");
        return (left + right) * 0.5;
    }
    if (left > right) {
        console_printf("Warning: left: %g, right:%g.\n", left, right);
        console_printf("RNG::tnorm: parameter problem.\n");
        return (left + right) * 0.5;
    }
    // Both bounds at +inf or both at -inf: an empty interval at infinity.
    if (left == infinity || right == -infinity) return not_a_number;

    if (left >= 0) {
        if (right > lowerbound(left)) {
            const double rate = alphastar(left);
            const double e = std::exp((left - right) * rate);
            while (true) {
                const double u1 = unif();
                const double x = left - std::log(1.0 - (1.0 - e) * u1) / rate;
                const double rho = std::exp(-(x - rate) * (x - rate) / 2.0);
                const double u2 = unif();
                if (rho > u2) return x;
            }
        }
        RejectionCount count(10000, "left >= 0, right <= lbound; count: %i\n");
        while (true) {
            const double x = flat(left, right);
            // (left^2 - x^2) / 2, factored so that a bound beyond 1e154
            // does not overflow into inf - inf, and halved before the sum
            // so that bounds near the largest double do not overflow into
            // 0 * inf (a NaN that no try accepts).
            const double rho = std::exp((left - x) * (0.5 * left + 0.5 * x));
            const double u = unif();
            if (rho > u) return x;
            count.rejected();
        }
    }

    if (right < 0) return -tnorm(-right, -left);

    if (right - left < uniform_width) {
        RejectionCount count(10000, "First, left < 0, right >= 0, count: %i\n");
        while (true) {
            const double x = flat(left, right);
            const double rho = std::exp(-x * x / 2.0);
            const double u = unif();
            if (rho > u) return x;
            count.rejected();
        }
    }

    RejectionCount count(10000, "Second, left < 0, right > 0, count: %i\n");
    while (true) {
        const double x = norm(0.0, 1.0);
        if (left < x && x < right) return x;
        count.rejected();
    }
}

double RNG::tnorm(double left, double right, double mu, double sd)
{
    if (left == right) return left;

    const double nleft = (left - mu) / sd;
    const double nright = (right - mu) / sd;
    if (nleft > nright) {
        console_printf("left, right, mu, sd: %g, %g, %g, %g \n", left, right, mu, sd);
        console_printf("nleft, nright: %g, %g\n", nleft, nright);
        console_printf("RNG::tnorm: parameter problem.\n");
        return (left + right) * 0.5;
    }

    const double t = tnorm(nleft, nright);
    const double draw = sd * t + mu;
    // Rescaling can round a draw just outside the bounds.
    if (draw < left || draw > right) {
        console_printf("Error in tnorm: draw not in bounds.\n");
        console_printf("left, right, mu, sd: %g, %g, %g, %g\n", left, right, mu, sd);
        console_printf("nleft, nright, tdraw, draw: %g, %g, %g, %g\n", nleft, nright, t, draw);
        console_printf("Aborting and returning average of left and right.\n");
        return (left + right) * 0.5;
    }
    return draw;
}

double RNG::tnorm_tail(double t)
{
    // For t < 0 (or -0) the acceptance test below can never succeed.
    if (std::signbit(t)) return not_a_number;

    RejectionCount count(1000000, "tnorm_tail; count: %i\n");
    double e1 = expon_rate(1.0);
    double e2 = expon_rate(1.0);
    while (e1 * e1 > 2.0 * e2 / t) {
        count.rejected();
        e1 = expon_rate(1.0);
        e2 = expon_rate(1.0);
    }
    return (t * e1 + 1.0) / std::sqrt(t);
}
