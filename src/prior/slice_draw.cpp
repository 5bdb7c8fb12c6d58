#include "prior/slice_draw.h"

#include <cmath>
#include <limits>

#include "host/interrupt.h"

double slice_draw_marg(double c, double alpha, RNG& r, int* tries)
{
    if (tries) *tries = 0;
    if (c == 0.0) {
        if (tries) *tries = 1;
        return r.unif();
    }
    if (!(c > 0.0) || std::isinf(c)) return std::numeric_limits<double>::quiet_NaN();

    const double ca = std::exp(alpha * std::log(c));  // L at u = 0
    const double top = 1.0 + alpha * ca;
    for (int n = 1;; ++n) {
        if (tries) *tries = n;
        if (n % 1000 == 0) poll_interrupt();
        if (alpha * ca <= 1.0) {
            // Uniform proposal, accepted with f(u) / f(0).
            double u = r.unif();
            double L = std::exp(alpha * std::log(c / (1.0 - u)));
            double p = std::exp(ca - L) * (1.0 + alpha * L) / top;
            if (r.unif() <= p) return u;
        } else {
            // In L = ca + E the density is exp(-L) (1 + alpha L) L^(-1/alpha - 1);
            // propose E standard exponential and accept with the remaining
            // factor over its value at E = 0.
            double E = r.expon_rate(1.0);
            double log_shrink = -std::log1p(E / ca);  // ln(ca / L)
            double p = (1.0 + alpha * (ca + E)) / top * std::exp((1.0 / alpha + 1.0) * log_shrink);
            // u = 1 - c L^(-1/alpha) = 1 - (ca / L)^(1/alpha)
            if (r.unif() <= p) return -std::expm1(log_shrink / alpha);
        }
    }
}
