#ifndef TARNWICK_PRIOR_SCALE_FROM_NU_H
#define TARNWICK_PRIOR_SCALE_FROM_NU_H

// The global scale tau = nu^(-1/alpha) from a draw of nu = tau^-alpha. For a
// small alpha, or a prior of nu far from 1, ln tau = -ln(nu) / alpha leaves
// the range of doubles and tau rounds to 0 or infinity, from which every
// later draw is NaN; such a tau is refused with the figures that explain it.
#include <cmath>
#include <cstdio>
#include <stdexcept>

inline double tau_from_nu(double nu, double alpha)
{
    const double log_tau = -std::log(nu) / alpha;
    const double tau = std::exp(log_tau);
    if (!(tau > 0.0 && tau < HUGE_VAL)) {
        char text[400];
        std::snprintf(text, sizeof text,
                      "the scale tau = nu^(-1/alpha) is outside the range of doubles "
                      "(nu = %g, alpha = %g, ln tau = %g): alpha is too small, or the prior "
                      "of nu = tau^-alpha (nu_shape, nu_rate) too far from 1, for tau to be "
                      "represented",
                      nu, alpha, log_tau);
        throw std::runtime_error(text);
    }
    return tau;
}

#endif
