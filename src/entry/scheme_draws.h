#ifndef TARNWICK_ENTRY_SCHEME_DRAWS_H
#define TARNWICK_ENTRY_SCHEME_DRAWS_H

// Draws that the original and the improved chain of each scheme share.
#include <cstdint>

#include "entry/gibbs_run.h"
#include "model/bridge_regression.h"
#include "rng/rng.h"

// The boxes of the triangle mixture given (beta_prev, tau, alpha), into slot
// next. When tau or alpha is sampled, the (u, omega) of the previous
// iteration do not belong with the current (tau, alpha): u is first drawn
// from its conditional with omega integrated out, which with the omega draw
// that follows makes (u, omega) a fresh joint draw; then omega given u, and
// u given omega.
inline void draw_boxes(BridgeRegression& model, RNG& r, const GibbsParameters& par,
                       Frame<double>& u, Frame<double>& omega, Frame<double>& shape,
                       const Frame<double>& beta_prev, double tau, double alpha,
                       uint32_t prev, uint32_t next)
{
    Frame<double> u_next = u[next];
    Frame<double> slices = u[prev];
    if (!par.tau_known() || !par.alpha_known()) {
        model.sample_u_marg(u_next, beta_prev, tau, alpha, r);
        slices = u_next;
    }
    model.sample_omega(omega[next], shape[next], beta_prev, slices, tau, alpha, r);
    model.sample_u(u_next, beta_prev, omega[next], tau, alpha, r);
}

// The Gaussian coefficients of the normal mixture given the lambdas:
// coordinate by coordinate for an orthogonal design, else in O(N^2 P) with
// fast, else through the Cholesky factor of the P x P system.
inline void draw_gaussian_coefficients(BridgeRegression& model, RNG& r, Frame<double> beta,
                                       Frame<double> lambda, double alpha, double sig2,
                                       double tau, bool ortho, bool fast)
{
    if (ortho)
        model.sample_beta_stable_ortho(beta, lambda, alpha, sig2, tau, r);
    else if (fast)
        model.sample_beta_stable_fast(beta, lambda, alpha, sig2, tau, r);
    else
        model.sample_beta_stable(beta, lambda, alpha, sig2, tau, r);
}

#endif
