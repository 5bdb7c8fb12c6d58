// Exponentially tilted positive stable variates by double rejection
// (Devroye 2009): a first rejection step draws Zolotarev's angle U from a
// dominating density, a second draws the variate given U from a three-piece
// envelope (half-normal, uniform, exponential) around its mode; a rejection
// at the second step starts again from the first.
#include "rng/tilted_stable.h"
#include "rng/tilted_stable_envelope.h"

#include <cmath>
#include <limits>

#include "host/console.h"
#include "host/interrupt.h"

namespace {
using namespace tilted_stable_constants;
}

double sinc(double x)
{
    const double ax = std::fabs(x);
    if (ax < 0.006) {
        if (x == 0) return 1;
        const double x2 = x * x;
        if (ax < 0.0002) return 1 - x2 / 6;
        return 1 - (x2 / 6) * (1 - x2 / 20);
    }
    return std::sin(x) / x;
}

double A_(double x, double alpha)
{
    const double beta = 1 - alpha;
    return std::pow(beta * sinc(beta * x), beta) * std::pow(alpha * sinc(alpha * x), alpha) / sinc(x);
}

double BdB0(double x, double alpha)
{
    const double beta = 1 - alpha;
    return sinc(x) / (std::pow(sinc(alpha * x), alpha) * std::pow(sinc(beta * x), beta));
}

double retstable_LD(double h, double alpha, RNG& rng, double V0)
{
    if (alpha == 1) return V0;
    const double not_a_number = std::numeric_limits<double>::quiet_NaN();
    // Outside the domain the acceptance tests below can never succeed.
    if (h < 0 || alpha < 0 || alpha > 1 || V0 < 0) {
        console_printf("Problem with parameter.\n");
        console_printf("V0: %g; h: %g; alpha: %g\n", V0, h, alpha);
        return not_a_number;
    }
    // An index so small that 1/alpha overflows (a subnormal double) is
    // outside the domain as 0 is: every exponent below is then infinite.
    if (!(alpha > 0) || !std::isfinite(1 / alpha) || !std::isfinite(h) || !std::isfinite(V0))
        return not_a_number;

    const double b = (1 - alpha) / alpha;
    const double lambda = V0 * std::pow(h, alpha);
    // A huge tilt: the acceptance test below compares tilt terms of size
    // lambda and loses their difference to rounding from lambda ~ 1e14 on
    // (the draws' variance came out 1.7 times too large at 1e16), and past
    // the largest double the envelope cannot be formed at all. The law is
    // then normal to far better than double rounding: its cumulants are
    // V0 alpha (1 - alpha) ... h^(alpha - n), so the skewness is
    // (2 - alpha) / sqrt(alpha (1 - alpha) lambda), below 1e-5 here. Mean
    // and standard deviation are formed from logs, which also holds when
    // lambda overflows.
    if (!(lambda < kNormalTilt))
        return tilted_stable_normal_limit(std::log(V0), alpha, std::log(h), rng);
    const double gamma = lambda * alpha * (1 - alpha);
    const AngleEnvelope env = tilted_stable_angles(gamma);
    const double sgamma = env.sgamma, xi = env.xi, psi = env.psi;
    // The tilt that matches lambda = V0 h^alpha is kappa = lambda^(1/alpha)
    // = h V0^(1/alpha); the result is then V0^(1/alpha) times a variate
    // tilted by kappa, whose Laplace transform is
    // exp(-V0 ((h + s)^alpha - h^alpha)). The tilt terms kappa x^(-b) are
    // formed from logs: for a small alpha, kappa and x^(-b) each overflow or
    // underflow while their product stays moderate.
    const double log_kappa = std::log(h) + std::log(V0) / alpha;
    const auto tilt = [&](double x) { return std::exp(log_kappa - b * std::log(x)); };

    long outer_tries = 0;
    long first_tries = 0;
    while (true) {
        if (outer_tries % 1000 == 0) poll_interrupt();
        ++outer_tries;

        // First stage: the angle U.
        double U, Z, z;
        while (true) {
            if (first_tries % 1000 == 0) poll_interrupt();
            ++first_tries;
            U = tilted_stable_angle(env, rng);
            const double W = rng.unif();
            const double zeta = std::sqrt(BdB0(U, alpha));
            // 1 - (1 + t)^(-1/alpha) through expm1 and log1p: formed as
            // written it is 0 once t is below the rounding of 1 + t
            // (lambda beyond about 1e32), which made z infinite and the
            // draw an exact 0.
            z = -1 / std::expm1(-std::log1p(alpha * zeta / sgamma) / alpha);
            const double rho = pi * std::exp(-lambda * (1 - 1 / (zeta * zeta))) /
                               (one_plus_sqrt_half_pi * sgamma / zeta + z);
            double d = 0;
            if (U >= 0 && gamma >= 1) d += xi * std::exp(-gamma * U * U / 2);
            if (U > 0 && U < pi) d += psi / std::sqrt(pi - U);
            if (U >= 0 && U <= pi && gamma < 1) d += xi;
            Z = d * rho * W;
            if (U < pi && Z <= 1) break;
        }

        // Second stage: X given U, around its mode m.
        const double a = std::pow(A_(U, alpha), 1 / (1 - alpha));
        const double m = lambda * std::pow(b / a, alpha);
        const double delta = std::sqrt(m * alpha / a);
        const EnvelopeDraw e = tilted_stable_envelope(m, delta, z / a, rng);
        const double X = e.X;

        const double E = -std::log(Z);
        double c = a * (X - m);
        if (m != 0) c += tilt(X) - tilt(m);
        c += e.correction;
        if (X >= 0 && c <= E) return std::exp(std::log(V0) / alpha - b * std::log(X));
    }
}
