// The one-dimensional bridge update.
//
// Write z >= 0 (the minimiser has the sign of z) and b >= 0. With
// g(b) = f(b) - f(0) = c b^2 / 2 - c z b + lambda b^alpha, a non-zero
// minimiser b* satisfies the stationarity condition
//     h(b) = c (b - z) + alpha lambda b^(alpha - 1) = 0.
// For alpha < 1, h is convex on b > 0 and has its minimum at
// b_m = (alpha (1 - alpha) lambda / c)^(1 / (2 - alpha)); the local minimum of
// f is the larger root of h. It beats 0 exactly when g(b*) < 0. On the
// boundary z = z_t both g(b) = 0 and h(b) = 0 hold: dividing g by b and
// subtracting h gives (1 - alpha) lambda b^(alpha - 1) = c b / 2, hence
//     b_t = (2 lambda (1 - alpha) / c)^(1 / (2 - alpha)),
//     z_t = b_t / 2 + lambda b_t^(alpha - 1) / c = b_t (2 - alpha) / (2 (1 - alpha)).
// g(b*) decreases in z, so for z > z_t the minimiser is non-zero and the
// root lies in [b_t, z] (b_t > b_m; h(b_t) = c (z_t - z) < 0, h(z) > 0).
// There h is convex and increasing, so Newton from z descends
// monotonically onto the root without overshooting.
// For 1 < alpha < 2, h is concave and increasing with h(0) < 0 < h(z): the
// Newton iterate from any point lands left of the root, after which it
// climbs monotonically; a step that leaves the bracket bisects instead.
#include "model/bridge_coordinate.h"

#include <cmath>

namespace {

constexpr int max_newton = 200;
constexpr double step_tol = 4e-16;

// The larger root for alpha < 1, with z > z_t and b_t given.
double larger_root(double z, double c, double lambda, double alpha, double b_t)
{
    const double k = alpha * lambda;
    double b = z;
    for (int i = 0; i < max_newton; ++i) {
        const double power = std::exp((alpha - 2.0) * std::log(b));  // b^(alpha - 2)
        const double h = c * (b - z) + k * power * b;
        const double slope = c + k * (alpha - 1.0) * power;
        double next = b - h / slope;
        if (!(next >= b_t)) next = b_t;  // rounding only: the root is above b_t
        if (!(next < b)) break;          // monotone descent has stopped
        const bool small = b - next <= step_tol * b;
        b = next;
        if (small) break;
    }
    return b;
}

// For alpha = 1/2 the stationarity condition in s = sqrt(b) is the cubic
// s^3 - z s + lambda / (2 c) = 0, whose largest root has the trigonometric
// form 2 sqrt(z / 3) cos(theta / 3), cos theta = -(3 sqrt(3) / 4) lambda / (c z^(3/2)).
// Above the threshold the argument lies in (-1, 0).
double half_root(double z, double c, double lambda)
{
    const double argument = -0.75 * std::sqrt(3.0) * lambda / (c * z * std::sqrt(z));
    const double s = 2.0 * std::sqrt(z / 3.0) * std::cos(std::acos(argument) / 3.0);
    return s * s;
}

// The root for 1 < alpha < 2 in (0, z).
double middle_root(double z, double c, double lambda, double alpha)
{
    const double k = alpha * lambda;
    double lo = 0.0;
    double hi = z;
    double b = z;
    for (int i = 0; i < max_newton; ++i) {
        const double power = std::exp((alpha - 2.0) * std::log(b));
        const double h = c * (b - z) + k * power * b;
        if (h == 0.0) return b;
        if (h < 0.0) lo = b; else hi = b;
        const double slope = c + k * (alpha - 1.0) * power;
        double next = b - h / slope;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        const bool small = std::fabs(next - b) <= step_tol * next;
        b = next;
        if (small || hi - lo <= step_tol * hi) break;
    }
    return b;
}

}

double bridge_penalty(double b, double alpha)
{
    if (alpha == 1.0) return std::fabs(b);
    if (alpha == 2.0) return b * b;
    if (alpha == 0.5) return std::sqrt(std::fabs(b));
    if (b == 0.0) return 0.0;
    return std::exp(alpha * std::log(std::fabs(b)));
}

double bridge_zero_threshold(double c, double lambda, double alpha)
{
    if (alpha > 1.0) return 0.0;
    if (alpha == 1.0) return lambda / c;
    const double log_bt = (std::log(2.0 * lambda * (1.0 - alpha)) - std::log(c)) / (2.0 - alpha);
    return std::exp(log_bt) * (2.0 - alpha) / (2.0 * (1.0 - alpha));
}

double bridge_coordinate_minimum(double z, double c, double lambda, double alpha)
{
    if (!(c > 0.0) || z == 0.0) return 0.0;
    if (lambda == 0.0) return z;
    if (!std::isfinite(lambda)) return 0.0;
    const double size = std::fabs(z);
    double b;
    if (alpha == 1.0) {
        b = size - lambda / c;
        if (!(b > 0.0)) return 0.0;
    } else if (alpha == 2.0) {
        b = c * size / (c + 2.0 * lambda);
    } else if (alpha > 1.0) {
        b = middle_root(size, c, lambda, alpha);
    } else {
        const double z_t = bridge_zero_threshold(c, lambda, alpha);
        if (!(size > z_t)) return 0.0;
        if (alpha == 0.5) {
            b = half_root(size, c, lambda);
        } else {
            const double b_t = z_t * 2.0 * (1.0 - alpha) / (2.0 - alpha);
            b = larger_root(size, c, lambda, alpha, b_t);
        }
        // Right at the threshold rounding may tip the balance: keep 0 unless
        // the root really is lower.
        if (!(c * b * (0.5 * b - size) + lambda * bridge_penalty(b, alpha) < 0.0)) return 0.0;
    }
    return z > 0.0 ? b : -b;
}
