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
// For a small index the first stage keeps few angles (one in 4.5 at index
// 0.078, as the normal mixture at alpha = 0.155 draws them); a lower bound
// of its test from a table of B, one exponential, rejects most of the
// others before B(U) is formed. The exact test decides every angle the
// bound leaves, so the draws are those without it (1.6 times faster at
// that index, 1.4 at 0.25).
#include "rng/tilted_stable_batch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rng/tilted_stable.h"
#include "rng/tilted_stable_envelope.h"

namespace {
using namespace tilted_stable_constants;
// Below this lambda the untilted draws accepted with probability
// exp(-h S) cost less than the double rejection: exp(lambda) < 4.5 tries
// on average, each about a fifth of the double rejection's (measured at
// alpha = 0.25 and 0.44: the two were level near lambda = 2).
const double kSmallTilt = 1.5;
// Arithmetic of one try of the rejection loop, in the units of PollMeter.
const double kTryWork = 200.0;
// Cells of the table of B on (0, pi).
const int kAngleCells = 64;
// The bound rejects only above 1 by this much times 1 + lambda q_k, far
// beyond the rounding of the table and of the bound (B(U) and its table
// entries are rounded alike, to a few units in the last place).
const double kBoundMargin = 1e-10;
}

// With 1 / B(U) - 1 >= q_k = 1 / B(U_k) - 1 and B(U)^(-1/2) <= r = B(U_(k+1))^(-1/2)
// on the cell, and z <= 1 + alpha + sqrt(gamma) B^(-1/2) (from
// 1 / (1 - e^-s) <= 1 + 1 / s and ln(1 + t) >= t / (1 + t)), the first
// stage's rho is at least
//   pi e^(lambda q_k) / ((2 + sqrt(pi / 2)) sqrt(gamma) r + 1 + alpha).
void TiltedStableBatch::make_angle_table()
{
    grid_.resize(kAngleCells + 1);
    excess_.resize(kAngleCells + 1);
    inv_root_.resize(kAngleCells + 1);
    for (int k = 0; k <= kAngleCells; ++k) grid_[k] = pi * k / kAngleCells;
    for (int k = 0; k < kAngleCells; ++k) {
        const double lB = k == 0 ? 0.0 : log_B(grid_[k]);
        excess_[k] = std::expm1(-lB);
        inv_root_[k] = std::exp(-0.5 * lB);
    }
    excess_[kAngleCells] = std::numeric_limits<double>::infinity();
    inv_root_[kAngleCells] = std::numeric_limits<double>::infinity();
}

TiltedStableBatch::TiltedStableBatch(double alpha, bool angle_bound)
    : alpha_(alpha), beta_(1 - alpha), b_((1 - alpha) / alpha), log_b_(std::log(b_)),
      log_A0_(alpha * std::log(alpha) + (1 - alpha) * std::log(1 - alpha)),
      inv_alpha_(1 / alpha), inv_beta_(1 / (1 - alpha)), angle_bound_(angle_bound)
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
    if (!(lambda < kNormalTilt)) return tilted_stable_normal_limit(0.0, alpha, log_h, rng);
    const double gamma = lambda * alpha * beta_;
    const AngleEnvelope env = tilted_stable_angles(gamma);
    const double sgamma = env.sgamma, xi = env.xi, psi = env.psi;
    const bool wide_angle = env.wide;
    if (angle_bound_ && excess_.empty()) make_angle_table();
    const double bound_scale = (one_plus_sqrt_half_pi + 1) * sgamma;

    while (true) {
        // First stage: the angle U, and B(U) / B(0) in logs.
        double U, Z, z, lB;
        while (true) {
            meter_.add(kTryWork);
            U = tilted_stable_angle(env, rng);
            const double W = rng.unif();
            if (!(U < pi)) continue;
            double d = 0;
            if (U >= 0 && wide_angle) d += xi * std::exp(-gamma * U * U / 2);
            if (U > 0) d += psi / std::sqrt(pi - U);
            if (U >= 0 && !wide_angle) d += xi;
            if (angle_bound_ && U >= 0) {
                // The cell [U_k, U_(k+1)) that holds U, as the grid was rounded.
                int k = std::min(kAngleCells - 1, static_cast<int>(U * (kAngleCells / pi)));
                if (k > 0 && U < grid_[k]) --k;
                if (k + 1 < kAngleCells && U >= grid_[k + 1]) ++k;
                const double q = lambda * excess_[k];
                const double rho_low =
                    pi * std::exp(q) / (bound_scale * inv_root_[k + 1] + 1 + alpha);
                if (d * rho_low * W > 1 + kBoundMargin * (1 + q)) continue;
            }
            lB = log_B(U);
            const double inv_zeta = std::exp(-0.5 * lB);
            z = -1 / std::expm1(-std::log1p(alpha / (inv_zeta * sgamma)) * inv_alpha_);
            const double rho = pi * std::exp(-lambda * (1 - inv_zeta * inv_zeta)) /
                               (one_plus_sqrt_half_pi * sgamma * inv_zeta + z);
            Z = d * rho * W;
            if (Z <= 1) break;
        }

        // Second stage: X given U, around its mode m.
        const double log_a = (log_A0_ - lB) * inv_beta_;
        const double a = std::exp(log_a);
        const double log_m = log_lambda + alpha * (log_b_ - log_a);
        const double m = std::exp(log_m);
        const double delta = std::sqrt(m * alpha / a);
        const EnvelopeDraw e = tilted_stable_envelope(m, delta, z / a, rng);
        const double X = e.X;

        const double log_X = std::log(X);
        double c = a * (X - m);
        if (m != 0) c += std::exp(log_h - b_ * log_X) - std::exp(log_h - b_ * log_m);
        c += e.correction;
        if (X >= 0 && c <= -std::log(Z)) return std::exp(-b_ * log_X);
    }
}
