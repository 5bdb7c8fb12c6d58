// Polya-Gamma variates by Devroye's series method for the Jacobi-type law
// J*(1, z): PG(1, z) = J*(1, z / 2) / 4. The density of J*(1, z) is
// cosh(z) exp(-z^2 x / 2) sum_n (-1)^n a_n(x); the first term with the tilt
// is the proposal, and the partial sums of the series, which alternate
// around the density and close in on it, decide the acceptance without
// ever summing the series out.
#include "rng/polya_gamma.h"

#include <cmath>
#include <limits>

#include "host/console.h"
#include "rng/rejection_count.h"

namespace {

const double kPi = 3.14159265358979323846;
// Where the two forms of the series meet; Devroye's choice, close to the
// point that maximises the acceptance rate over z.
const double kT = 0.64;
const double not_a_number = std::numeric_limits<double>::quiet_NaN();

// The inverse Gaussian of mean 1 / z and shape 1 restricted to (0, kT].
// For a mean above kT: 1 / chi-square(1) restricted to (0, kT], accepted
// with probability exp(-z^2 x / 2); otherwise the inverse Gaussian itself
// until it falls below kT. Both accept with probability above 0.45.
double truncated_igauss(double z, RNG& rng)
{
    if (z < 1.0 / kT) {
        RejectionCount count(1000000, "polya_gamma, inverse chi-square; count: %i\n");
        while (true) {
            const double x = rng.rtinvchi2(1.0, kT);
            if (rng.unif() <= std::exp(-0.5 * z * z * x)) return x;
            count.rejected();
        }
    }
    RejectionCount count(1000000, "polya_gamma, inverse Gaussian; count: %i\n");
    while (true) {
        const double x = rng.igauss(1.0 / z, 1.0);
        if (x <= kT) return x;
        count.rejected();
    }
}

}

double polya_gamma_ratio(int n, double x)
{
    const double m = static_cast<double>(n) * (n + 1);
    if (x > kT) return (2.0 * n + 1.0) * std::exp(-0.5 * kPi * kPi * x * m);
    return (2.0 * n + 1.0) * std::exp(-2.0 * m / x);
}

double polya_gamma_1(double z, RNG& rng)
{
    if (!std::isfinite(z)) {
        console_printf("polya_gamma: z = %g is not finite.\n", z);
        return not_a_number;
    }
    z = 0.5 * std::fabs(z);
    // The masses of the two pieces of the proposal, without their common
    // factor cosh(z): the exponential of rate K beyond kT, and twice
    // exp(-z) times the inverse-Gaussian probability of (0, kT], whose
    // terms are formed in logs so that exp(z) cannot overflow.
    const double K = kPi * kPi / 8.0 + 0.5 * z * z;
    const double p = kPi / (2.0 * K) * std::exp(-K * kT);
    const double root = std::sqrt(kT);
    const double q = 2.0 * (std::exp(-z + RNG::p_norm((kT * z - 1.0) / root, 1)) +
                            std::exp(z + RNG::p_norm(-(kT * z + 1.0) / root, 1)));
    // Far out in z both masses underflow; the inverse-Gaussian piece is then
    // the one that holds the mass.
    const double right = p > 0.0 ? p / (p + q) : 0.0;

    RejectionCount count(1000000, "polya_gamma; count: %i\n");
    while (true) {
        const double x = rng.unif() < right ? rng.texpon_rate(kT, K) : truncated_igauss(z, rng);
        // The partial sums over a_0(x) fall below and rise above the density
        // ratio in turn; a ratio that underflows to 0 ends the loop on the
        // next pair.
        double s = 1.0;
        const double y = rng.unif();
        for (int n = 1;; ++n) {
            if (n % 2 == 1) {
                s -= polya_gamma_ratio(n, x);
                if (y <= s) return 0.25 * x;
            } else {
                s += polya_gamma_ratio(n, x);
                if (y > s) break;
            }
        }
        count.rejected();
    }
}

double polya_gamma(double b, double z, RNG& rng)
{
    if (!(b >= 0.0) || !std::isfinite(b)) {
        console_printf("polya_gamma: b = %g is not a finite number >= 0.\n", b);
        return not_a_number;
    }
    if (!std::isfinite(z)) {
        console_printf("polya_gamma: z = %g is not finite.\n", z);
        return not_a_number;
    }
    if (b > kPolyaGammaExactLimit) return polya_gamma_series(b, z, rng);
    const double whole = std::floor(b);
    double sum = 0.0;
    for (double i = 0.0; i < whole; i += 1.0) sum += polya_gamma_1(z, rng);
    if (b > whole) sum += polya_gamma_series(b - whole, z, rng);
    return sum;
}
