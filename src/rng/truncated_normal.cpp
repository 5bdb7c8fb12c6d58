// Normal variates restricted to a half-line or an interval. Each region of
// the bounds gets the exact rejection scheme whose acceptance rate stays
// away from 0 there: the plain normal where the interval holds the centre
// and is wide, the uniform proposal on short intervals, and the exponential
// proposal with the optimal rate in the tails. Far in a tail, and on an
// interval too narrow for its standardised bounds, a draw is placed on the
// caller's scale from its bound, so that rounding cannot carry it out of
// the interval.
#include <algorithm>
#include <cmath>
#include <limits>

#include "host/console.h"
#include "host/event_tally.h"
#include "rng/rejection_count.h"
#include "rng/rng.h"

namespace {
const double not_a_number = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// Width below which an interval holding 0 is sampled by the uniform scheme:
// sqrt(2 pi) to eight decimals.
const double uniform_width = 2.50662827;

// A standardised draw x. The tail schemes draw it beyond one of the bounds
// as bound + excess and keep the excess apart: far from 0 the sum rounds
// most of the excess away, and the excess is what places the draw inside
// the interval once it is mapped back to the caller's scale. The central
// schemes draw from no bound (side 0).
struct StandardDraw {
    double x;
    int side;       // -1 beyond the left bound, +1 beyond the right, 0 central
    double excess;  // x - bound: >= 0 beyond the left bound, <= 0 beyond the right
};

StandardDraw central(double x) { return {x, 0, 0.0}; }
StandardDraw beyond_left(double left, double excess) { return {left + excess, -1, excess}; }

// Whether rescaling a standardised draw near x as sd x + mu is too coarse
// for draws near `at` on the caller's scale that spread over `spread`:
// that sum rounds by 2^-53 (|mu| + sd |x|), which is too coarse where it
// is 4 times what the caller's own numbers there round by (mu and sd x
// cancel) and leaves fewer than 2^13 steps of the spread. Elsewhere the
// rescaled draw stands as it always has.
bool too_coarse(double x, double mu, double sd, double at, double spread)
{
    const double rounding = std::fabs(mu) + sd * std::fabs(x);
    return rounding > 4.0 * std::fabs(at) && 0x1p-40 * rounding > spread;
}

// The normal restricted to an interval [left, right], `width` sds wide and
// `near` sds from the mean, too narrow for sd x + mu (`too_coarse`): the
// draw is made as a fraction of the interval on the caller's scale. Over
// the interval the log-density falls away from the mean with slope `near`
// and curvature 1 (per sd): the fraction is drawn from the exponential
// with that slope, restricted to the interval, and accepted with
// probability exp(-e^2 / 2) at its distance e from the near bound, which
// makes the draw exact. An interval around the mean is taken only when it
// is under 2^-26 sds wide, and the density is flat across it to 1e-16.
double narrow_draw(RNG& rng, double left, double right, double near, double width,
                   bool from_right)
{
    if (near == 0) return rng.flat(left, right);
    const double slope = near * width;
    // Finite standardised bounds keep the width finite: a NaN distance
    // would never be accepted. (An infinite slope puts the draw on the near
    // bound.)
    if (!std::isfinite(width) || std::isnan(slope)) return not_a_number;
    // Acceptance is near 1; the count only polls for an interrupt.
    RejectionCount count(std::numeric_limits<int>::max(), "");
    while (true) {
        const double u1 = rng.unif();
        const double fraction = slope > 1e-300 ? -std::log1p(std::expm1(-slope) * u1) / slope : u1;
        const double e = fraction * width;
        const double u2 = rng.unif();
        if (std::exp(-e * e / 2.0) > u2) {
            return from_right ? right - fraction * (right - left) : left + fraction * (right - left);
        }
        count.rejected();
    }
}

// Rounding of the rescaling leaves a draw at most an ulp or two outside
// the interval; such a draw is put on the bound.
double clamp_rounding(double draw, double left, double right)
{
    if (draw < left && draw >= std::nextafter(std::nextafter(left, -infinity), -infinity)) {
        return left;
    }
    if (draw > right && draw <= std::nextafter(std::nextafter(right, infinity), infinity)) {
        return right;
    }
    return draw;
}
}

// The standard normal restricted to (left, infinity), by the schemes of
// tnorm(left), with the excess of a tail draw kept apart.
static StandardDraw standard_draw(RNG& rng, double left)
{
    // No value lies above a NaN or infinite bound: every try would fail.
    if (std::isnan(left) || left == infinity) return central(not_a_number);

    if (left < 0) {
        RejectionCount count(1000000, "left < 0; count: %i\n");
        while (true) {
            const double x = rng.norm(0.0, 1.0);
            if (x > left) return central(x);
            count.rejected();
        }
    }

    const double rate = rng.alphastar(left);
    RejectionCount count(1000000, "left > 0; count: %i\n");
    while (true) {
        const double excess = rng.expon_rate(rate);
        const double x = left + excess;
        const double rho = std::exp(-(x - rate) * (x - rate) / 2.0);
        const double u = rng.unif();
        if (rho > u) return beyond_left(left, excess);
        count.rejected();
    }
}

// The standard normal restricted to (left, right), by the schemes of
// tnorm(left, right), with the excess of a tail draw kept apart.
static StandardDraw standard_draw(RNG& rng, double left, double right)
{
    if (std::isnan(right) || std::isnan(left)) {
        console_printf("Warning: nan sent to RNG::tnorm: left=%g, right=%g\n", left, right);
        console_printf("RNG::tnorm: parameter problem.\n");
        return central((left + right) * 0.5);
    }
    if (left > right) {
        console_printf("Warning: left: %g, right:%g.\n", left, right);
        console_printf("RNG::tnorm: parameter problem.\n");
        return central((left + right) * 0.5);
    }
    // Both bounds at +inf or both at -inf: an empty interval at infinity.
    if (left == infinity || right == -infinity) return central(not_a_number);

    if (left >= 0) {
        if (right > rng.lowerbound(left)) {
            const double rate = rng.alphastar(left);
            const double e = std::exp((left - right) * rate);
            while (true) {
                const double u1 = rng.unif();
                const double excess = -std::log(1.0 - (1.0 - e) * u1) / rate;
                const double x = left + excess;
                const double rho = std::exp(-(x - rate) * (x - rate) / 2.0);
                const double u2 = rng.unif();
                if (rho > u2) return beyond_left(left, excess);
            }
        }
        RejectionCount count(10000, "left >= 0, right <= lbound; count: %i\n");
        while (true) {
            const double x = rng.flat(left, right);
            // (left^2 - x^2) / 2, factored so that a bound beyond 1e154
            // does not overflow into inf - inf, and halved before the sum
            // so that bounds near the largest double do not overflow into
            // 0 * inf (a NaN that no try accepts).
            const double rho = std::exp((left - x) * (0.5 * left + 0.5 * x));
            const double u = rng.unif();
            // x - left is exact: x lies in [left, right] and right < 2 left
            // wherever this scheme serves a bound far from 0.
            if (rho > u) return {x, -1, x - left};
            count.rejected();
        }
    }

    if (right < 0) {
        const StandardDraw mirrored = standard_draw(rng, -right, -left);
        return {-mirrored.x, -mirrored.side, -mirrored.excess};
    }

    if (right - left < uniform_width) {
        RejectionCount count(10000, "First, left < 0, right >= 0, count: %i\n");
        while (true) {
            const double x = rng.flat(left, right);
            const double rho = std::exp(-x * x / 2.0);
            const double u = rng.unif();
            if (rho > u) return central(x);
            count.rejected();
        }
    }

    RejectionCount count(10000, "Second, left < 0, right > 0, count: %i\n");
    while (true) {
        const double x = rng.norm(0.0, 1.0);
        if (left < x && x < right) return central(x);
        count.rejected();
    }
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

double RNG::tnorm(double left) { return standard_draw(*this, left).x; }

double RNG::tnorm(double left, double mu, double sd)
{
    const double z = (left - mu) / sd;
    const StandardDraw t = standard_draw(*this, z);
    double draw = sd * t.x + mu;
    // Far in the tail, or with a mean far below the bound, sd t and mu
    // cancel and the sum rounds the draw's distance from the bound away,
    // possibly below left; the draw is then mapped from the bound.
    if (draw < left || (t.side != 0 && too_coarse(z, mu, sd, left, sd / std::fabs(z)))) {
        draw = left + sd * (t.side != 0 ? t.excess : t.x - z);
    }
    // A negative sd, which nothing checks here, still ends at the bound.
    return draw < left ? left : draw;
}

double RNG::tnorm(double left, double right) { return standard_draw(*this, left, right).x; }

// The normal with mean mu and standard deviation sd > 0 restricted to
// [left, right], nleft and nright its standardised bounds; `tdraw` gets
// the standardised draw (NaN for a draw made on the caller's scale).
static double rescaled_draw(RNG& rng, double left, double right, double mu, double sd,
                            double nleft, double nright, double& tdraw)
{
    tdraw = not_a_number;
    // An interval too narrow for the rescaling; one around the mean only
    // when it is narrow enough to be flat. (The standardised width errs by
    // an ulp or two of the bounds, which does not matter to the test.
    // Infinite standardised bounds, as a tiny sd gives, go to the schemes
    // below.)
    const double near = nleft > 0 ? nleft : (nright < 0 ? -nright : 0.0);
    const double standard_width = nright - nleft;
    if (std::isfinite(standard_width) && (near > 0 || standard_width < 0x1p-26) &&
        too_coarse(std::max(std::fabs(nleft), std::fabs(nright)), mu, sd,
                   std::max(std::fabs(left), std::fabs(right)), right - left)) {
        const double width = (right - left) / sd;
        return clamp_rounding(narrow_draw(rng, left, right, near, width, nright < 0), left, right);
    }

    StandardDraw t = standard_draw(rng, nleft, nright);
    tdraw = t.x;
    const double draw = sd * t.x + mu;
    // Far in a tail, or where sd t and mu cancel, the sum rounds the
    // draw's distance from the bound away and can leave the interval. The
    // draw is then mapped from the bound it lies beyond (a central draw
    // from the bound it left), as a fraction of the interval where that is
    // finite, so that it lands inside.
    const double bound = t.side < 0 ? nleft : nright;
    const bool far = t.side != 0 && too_coarse(bound, mu, sd, t.side < 0 ? left : right,
                                               sd / std::fabs(bound));
    if (!far && draw >= left && draw <= right) return draw;
    if (!far && std::isnan(draw)) return draw;
    if (t.side == 0) {
        t.side = draw < left ? -1 : 1;
        t.excess = t.x - (t.side < 0 ? nleft : nright);
    }
    const double from = t.side < 0 ? left : right;
    const double mapped = std::isfinite(right - left) && std::isfinite(standard_width) && standard_width > 0
                              ? from + t.excess / standard_width * (right - left)
                              : from + sd * t.excess;
    return clamp_rounding(mapped, left, right);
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

    double t;
    const double draw = rescaled_draw(*this, left, right, mu, sd, nleft, nright, t);
    // Kept for what the mapping above cannot place (it is not known to
    // happen): reported, and answered with the midpoint.
    if (draw < left || draw > right) {
        note_event(SamplerEvent::tnorm_out_of_bounds);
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
