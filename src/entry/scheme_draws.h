#ifndef TARNWICK_ENTRY_SCHEME_DRAWS_H
#define TARNWICK_ENTRY_SCHEME_DRAWS_H

// Draws that the original and the improved chain of each scheme share.
#include <cstdint>

#include "entry/gibbs_run.h"
#include "model/bridge_regression.h"
#include "rng/rng.h"

// What a triangle-mixture scheme works on: the chain, the latent
// variables of the boxes (a slot per stored draw, or one, see slot()) and
// the run's priors and known values.
struct TriangleFrames {
    GibbsChain chain;
    Frame<double>& u;
    Frame<double>& omega;
    Frame<double>& shape;
    GibbsParameters par;
};

// What a normal-mixture scheme works on: the chain, the lambdas (a slot per
// stored draw, or one), the run's priors and known values, whether the
// design is orthogonal and whether the coefficients take the fast draw.
struct StableFrames {
    GibbsChain chain;
    Frame<double>& lambda;
    GibbsParameters par;
    bool ortho;
    bool fast;
};

// The boxes of the triangle mixture given (beta_prev, tau, alpha), into slot
// next. When tau or alpha is sampled, the (u, omega) of the previous
// iteration do not belong with the current (tau, alpha): u is first drawn
// from its conditional with omega integrated out, which with the omega draw
// that follows makes (u, omega) a fresh joint draw; then omega given u, and
// u given omega.
inline void draw_boxes(BridgeRegression& model, RNG& r, const TriangleFrames& f,
                       const Frame<double>& beta_prev, double tau, double alpha, uint32_t prev,
                       uint32_t next)
{
    Frame<double> u_next = slot(f.u, next);
    Frame<double> slices = slot(f.u, prev);
    if (!f.par.tau_known() || !f.par.alpha_known()) {
        model.sample_u_marg(u_next, beta_prev, tau, alpha, r);
        slices = u_next;
    }
    model.sample_omega(slot(f.omega, next), slot(f.shape, next), beta_prev, slices, tau, alpha,
                       r);
    model.sample_u(u_next, beta_prev, slot(f.omega, next), tau, alpha, r);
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
