// Gamma tail probabilities by the series of the lower one below shape + 1
// and the continued fraction of the upper one above it, the other tail by
// complement; the inverse by Newton-Halley steps on y = ln x, where both
// ln tails are concave (the density of ln G, e^(k y - e^y), is log-concave,
// and so are its distribution functions), so that Newton's steps converge
// from any start.
#include "rng/gamma_tail_map.h"

#include <cmath>
#include <limits>

#include "rng/basic_rng.h"

namespace {

// The series ends when a term falls below kEps of the sum; the fraction
// when a factor is within kFractionEps of 1 (closer than a few rounding
// errors it may never come).
const double kEps = 1e-17;
const double kFractionEps = 1e-15;
const double kTiny = 1e-300;
const int kMaxTerms = 100000;
const int kMaxSteps = 60;
// The largest step on ln x: a Newton step from far in a flat tail can be
// of any size, and the steps after it come back.
const double kMaxStep = 50.0;

// ln of the series sum_n x^n / ((k + 1) ... (k + n)).
double log_lower_series(double x, double k)
{
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < kMaxTerms; ++n) {
        term *= x / (k + n);
        sum += term;
        if (term < kEps * sum) break;
    }
    return std::log(sum);
}

// ln of the continued fraction of the upper tail, by Lentz's method.
double log_upper_fraction(double x, double k)
{
    double b = x + 1.0 - k, c = 1.0 / kTiny, d = 1.0 / b, h = d;
    for (int i = 1; i < kMaxTerms; ++i) {
        const double an = -i * (i - k);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < kTiny) d = kTiny;
        c = b + an / c;
        if (std::fabs(c) < kTiny) c = kTiny;
        d = 1.0 / d;
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1.0) < kFractionEps) break;
    }
    return std::log(h);
}

// ln(1 - e^v) for v < 0.
double log_complement(double v)
{
    return v > -M_LN2 ? std::log(-std::expm1(v)) : std::log1p(-std::exp(v));
}

// ln of the tail and ln of x times the density, k ln x - x - ln Gamma(k).
double log_tail_at(double x, double log_x, const GammaShape& s, bool lower, double& log_xf)
{
    const double k = s.shape;
    log_xf = k * log_x - x - s.log_gamma;
    if (x < k + 1.0) {
        const double log_p = log_xf - std::log(k) + log_lower_series(x, k);
        return lower ? log_p : log_complement(log_p);
    }
    const double log_q = log_xf + log_upper_fraction(x, k);
    return lower ? log_complement(log_q) : log_q;
}

// The Wilson-Hilferty image under shape `to` of W under shape `from`: the
// value of the same approximate standard score, or 0 where that score has
// none, a start for gamma_tail_quantile.
double wilson_hilferty_image(double W, double from, double to)
{
    const double z = (std::cbrt(W / from) - 1.0 + 1.0 / (9.0 * from)) * 3.0 * std::sqrt(from);
    const double base = 1.0 - 1.0 / (9.0 * to) + z / (3.0 * std::sqrt(to));
    return base > 0.0 ? to * base * base * base : 0.0;
}

}

GammaShape::GammaShape(double shape_) : shape(shape_), log_gamma(std::lgamma(shape_)) {}

double log_gamma_tail(double x, const GammaShape& s, bool lower)
{
    double log_xf = 0.0;
    return log_tail_at(x, std::log(x), s, lower, log_xf);
}

double gamma_tail_quantile(double log_p, const GammaShape& s, bool lower, double start)
{
    const double k = s.shape;
    double y = std::log(start);
    if (!std::isfinite(y)) y = std::log(k);
    for (int step = 0; step < kMaxSteps; ++step) {
        const double x = std::exp(y);
        double log_xf = 0.0;
        const double h = log_tail_at(x, y, s, lower, log_xf) - log_p;
        // g = |d ln tail / dy| = x f(x) / tail; the second derivative is
        // g (k - x - g) for the lower tail and -g (k - x + g) for the upper.
        const double g = std::exp(log_xf - (h + log_p));
        if (!std::isfinite(h) || !(g > 0.0) || !std::isfinite(g)) break;
        double newton = lower ? -h / g : h / g;
        const double halley = lower ? 1.0 - h * (k - x - g) / (2.0 * g)
                                    : 1.0 + h * (k - x + g) / (2.0 * g);
        double dy = halley > 0.5 && halley < 2.0 ? newton / halley : newton;
        if (dy > kMaxStep) dy = kMaxStep;
        if (dy < -kMaxStep) dy = -kMaxStep;
        y += dy;
        if (std::fabs(dy) < 1e-8) return std::exp(y);
    }
    return BasicRNG::gamma_tail_quantile(log_p, k, lower);
}

double gamma_tail_transport(double W, double log_tail, const GammaShape& from,
                            const GammaShape& to)
{
    const bool lower = W < from.shape;
    double start = 0.0;
    // Far in the lower tail ln P ~ k ln x - ln Gamma(k + 1), which the
    // score misses.
    if (lower && log_tail < -5.0)
        start = std::exp((log_tail + to.log_gamma + std::log(to.shape)) / to.shape);
    else
        start = wilson_hilferty_image(W, from.shape, to.shape);
    if (!(start > 0.0) || !std::isfinite(start)) start = W;
    return gamma_tail_quantile(log_tail, to, lower, start);
}
