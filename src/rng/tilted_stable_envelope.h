#ifndef TARNWICK_RNG_TILTED_STABLE_ENVELOPE_H
#define TARNWICK_RNG_TILTED_STABLE_ENVELOPE_H

// The parts of Devroye's double rejection for tilted stable variates that
// retstable_LD and the batch of one index share. The second stage: given the
// angle, X from the three-piece envelope around the mode m (a half-normal
// of scale delta below m, a uniform of width delta above it, then an
// exponential tail of scale a3), and the term that the piece X came from
// adds to the acceptance test.
#include <cmath>

#include "rng/rng.h"

// The constants of the method, the double constants nearest to them, and
// 2 + sqrt(pi/2) and 1 + sqrt(pi/2) as the literals the method states.
namespace tilted_stable_constants {
const double pi = 3.14159265358979323846;
const double sqrt2 = 1.41421356237309504880;
const double sqrt_pi = 1.77245385090551602730;
const double sqrt_half_pi = 1.2533141373155001;  // sqrt(pi/2)
const double two_sqrt_pi = 3.544907701811032;
const double two_plus_sqrt_half_pi = 3.2533141373155;
const double one_plus_sqrt_half_pi = 2.2533141373155;
}

// From this lambda = V0 h^alpha on, the law is drawn as the normal of its
// first two cumulants, which it is to double precision.
const double kNormalTilt = 1e12;

// That normal: mean V0 alpha h^(alpha - 1) and variance
// V0 alpha (1 - alpha) h^(alpha - 2), formed from logs.
inline double tilted_stable_normal_limit(double log_V0, double alpha, double log_h, RNG& rng)
{
    const double log_mean = log_V0 + std::log(alpha) + (alpha - 1) * log_h;
    const double log_sd = 0.5 * (log_V0 + std::log(alpha) + std::log1p(-alpha) + (alpha - 2) * log_h);
    return std::exp(log_mean) + std::exp(log_sd) * rng.norm(0.0, 1.0);
}

// The first stage's dominating density of the angle for
// gamma = lambda alpha (1 - alpha): its weights w1, w2, w3 and the terms
// xi and psi of its bound.
struct AngleEnvelope {
    double sgamma, xi, psi, w1, w2, w3;
    bool wide;              // gamma >= 1: a half-normal and the tail near pi
    double normal_share;    // with wide: w1 / (w1 + w2)
    double uniform_share;   // otherwise: w3 / (w2 + w3), a uniform and that tail
};

inline AngleEnvelope tilted_stable_angles(double gamma)
{
    using namespace tilted_stable_constants;
    AngleEnvelope e;
    e.sgamma = std::sqrt(gamma);
    const double c3 = two_plus_sqrt_half_pi * e.sgamma;
    e.xi = (1 + sqrt2 * c3) / pi;
    e.psi = c3 * std::exp(-gamma * pi * pi * 0.125) / sqrt_pi;
    e.w1 = sqrt_half_pi * e.xi / e.sgamma;
    e.w2 = two_sqrt_pi * e.psi;
    e.w3 = e.xi * pi;
    e.wide = gamma >= 1;
    e.normal_share = e.w1 / (e.w1 + e.w2);
    e.uniform_share = e.w3 / (e.w2 + e.w3);
    return e;
}

// One angle from that density, drawing V, then a normal or W', as the
// method orders them.
inline double tilted_stable_angle(const AngleEnvelope& e, RNG& rng)
{
    using tilted_stable_constants::pi;
    const double V = rng.unif();
    if (e.wide) {
        if (V < e.normal_share) return std::fabs(rng.norm(0.0, 1.0)) / e.sgamma;
        const double W_ = rng.unif();
        return pi * (1 - W_ * W_);
    }
    const double W_ = rng.unif();
    return V < e.uniform_share ? pi * W_ : pi * (1 - W_ * W_);
}

struct EnvelopeDraw {
    double X;
    double correction;  // -N^2/2 below m, -E' beyond m + delta, else 0
};

inline EnvelopeDraw tilted_stable_envelope(double m, double delta, double a3, RNG& rng)
{
    const double a1 = delta * tilted_stable_constants::sqrt_half_pi;
    const double s = a1 + delta + a3;
    const double V_ = rng.unif();
    double N = 0;
    double E_ = 0;
    double X;
    if (V_ < a1 / s) {
        N = rng.norm(0.0, 1.0);
        X = m - delta * std::fabs(N);
    } else if (V_ < (a1 + delta) / s) {
        X = m + delta * rng.unif();
    } else {
        E_ = rng.expon_rate(1.0);
        X = m + delta + E_ * a3;
    }
    const double correction = X < m ? -(N * N / 2) : X > m + delta ? -E_ : 0.0;
    return {X, correction};
}

#endif
