// Tilted positive stable variates of one index by Devroye's double
// rejection, as retstable_LD draws them, with the work that depends on the
// index alone done once. In logs, with B = BdB0(U):
//   zeta = B^(1/2),  a = A_(U)^(1/(1 - alpha)) = (A_(0) / B)^(1/(1 - alpha)),
//   m = lambda (b / a)^alpha,
// so that an angle costs its three sines, three logs and a few exponentials
// instead of six sines and seven powers. A small tilt is drawn more cheaply
// still as an untilted variate (Kanter's representation, the double
// rejection's own draw at h = 0) accepted with probability exp(-h S), the
// ratio of the tilted density to the untilted one: exact, with exp(lambda)
// tries on average.
#include "rng/tilted_stable_batch.h"

#include <cmath>

#include "rng/tilted_stable.h"

namespace {
const double pi = 3.14159265358979323846;
const double sqrt2 = 1.41421356237309504880;
const double sqrt_pi = 1.77245385090551602730;
const double sqrt_half_pi = 1.2533141373155001;  // sqrt(pi/2)
const double two_sqrt_pi = 3.544907701811032;
const double two_plus_sqrt_half_pi = 3.2533141373155;
const double one_plus_sqrt_half_pi = 2.2533141373155;
// As in retstable_LD: from this lambda = h^alpha on, the law is the normal
// of its first two cumulants to double precision.
const double kNormalTilt = 1e12;
// Below this lambda the untilted draws accepted with probability
// exp(-h S) cost less than the double rejection (at most 1.65 tries).
const double kSmallTilt = 0.5;
// Arithmetic of one try of the rejection loop, in the units of PollMeter.
const double kTryWork = 200.0;
}

TiltedStableBatch::TiltedStableBatch(double alpha)
    : alpha_(alpha), beta_(1 - alpha), b_((1 - alpha) / alpha), log_b_(std::log(b_)),
      log_A0_(alpha * std::log(alpha) + (1 - alpha) * std::log(1 - alpha)),
      inv_alpha_(1 / alpha), inv_beta_(1 / (1 - alpha))
{
}

double TiltedStableBatch::log_B(double U) const
{
    return std::log(sinc(U)) - alpha_ * std::log(sinc(alpha_ * U)) -
           beta_ * std::log(sinc(beta_ * U));
}

// S = (a(U) / E)^b with U uniform on (0, pi) and E exponential is the
// untilted law; each try keeps it with probability exp(-h S).
double TiltedStableBatch::draw_small_tilt(double h, RNG& rng)
{
    while (true) {
        meter_.add(kTryWork);
        const double U = pi * rng.unif();
        const double E = rng.expon_rate(1.0);
        const double log_a = (log_A0_ - log_B(U)) * inv_beta_;
        const double S = std::exp(b_ * (log_a - std::log(E)));
        if (h == 0 || rng.expon_rate(1.0) >= h * S) return S;
    }
}

double TiltedStableBatch::draw(double h, RNG& rng)
{
    if (alpha_ == 1) return 1.0;
    const double alpha = alpha_;
    const double log_h = std::log(h);
    const double log_lambda = alpha * log_h;
    const double lambda = std::exp(log_lambda);
    if (lambda < kSmallTilt) return draw_small_tilt(h, rng);
    if (!(lambda < kNormalTilt)) {
        const double log_mean = std::log(alpha) + (alpha - 1) * log_h;
        const double log_sd =
            0.5 * (std::log(alpha) + std::log1p(-alpha) + (alpha - 2) * log_h);
        return std::exp(log_mean) + std::exp(log_sd) * rng.norm(0.0, 1.0);
    }
    const double gamma = lambda * alpha * beta_;
    const double sgamma = std::sqrt(gamma);
    const double c3 = two_plus_sqrt_half_pi * sgamma;
    const double xi = (1 + sqrt2 * c3) / pi;
    const double psi = c3 * std::exp(-gamma * pi * pi * 0.125) / sqrt_pi;
    const double w1 = sqrt_half_pi * xi / sgamma;
    const double w2 = two_sqrt_pi * psi;
    const double w3 = xi * pi;
    const bool wide_angle = gamma >= 1;
    const double p_normal = w1 / (w1 + w2);
    const double p_uniform = w3 / (w2 + w3);

    while (true) {
        // First stage: the angle U, and B(U) / B(0) in logs.
        double U, Z, z, lB;
        while (true) {
            meter_.add(kTryWork);
            const double V = rng.unif();
            if (wide_angle) {
                if (V < p_normal) {
                    U = std::fabs(rng.norm(0.0, 1.0)) / sgamma;
                } else {
                    const double W_ = rng.unif();
                    U = pi * (1 - W_ * W_);
                }
            } else {
                const double W_ = rng.unif();
                U = V < p_uniform ? pi * W_ : pi * (1 - W_ * W_);
            }
            const double W = rng.unif();
            if (!(U < pi)) continue;
            lB = log_B(U);
            const double inv_zeta = std::exp(-0.5 * lB);
            z = -1 / std::expm1(-std::log1p(alpha / (inv_zeta * sgamma)) * inv_alpha_);
            const double rho = pi * std::exp(-lambda * (1 - inv_zeta * inv_zeta)) /
                               (one_plus_sqrt_half_pi * sgamma * inv_zeta + z);
            double d = 0;
            if (U >= 0 && wide_angle) d += xi * std::exp(-gamma * U * U / 2);
            if (U > 0) d += psi / std::sqrt(pi - U);
            if (U >= 0 && !wide_angle) d += xi;
            Z = d * rho * W;
            if (Z <= 1) break;
        }

        // Second stage: X given U, around its mode m.
        const double log_a = (log_A0_ - lB) * inv_beta_;
        const double a = std::exp(log_a);
        const double log_m = log_lambda + alpha * (log_b_ - log_a);
        const double m = std::exp(log_m);
        const double delta = std::sqrt(m * alpha / a);
        const double a1 = delta * sqrt_half_pi;
        const double a3 = z / a;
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

        const double log_X = std::log(X);
        double c = a * (X - m);
        if (m != 0) c += std::exp(log_h - b_ * log_X) - std::exp(log_h - b_ * log_m);
        if (X < m)
            c -= N * N / 2;
        else if (X > m + delta)
            c -= E_;
        if (X >= 0 && c <= -std::log(Z)) return std::exp(-b_ * log_X);
    }
}
