#ifndef TARNWICK_PRIOR_TRIANGLE_MIXTURE_H
#define TARNWICK_PRIOR_TRIANGLE_MIXTURE_H

// The bridge prior as a mixture of triangles: every coefficient carries a
// mixing variable omega_j and a slice u_j that confine it to the box
// |beta_j| < b_j = tau (1 - u_j) omega_j^(1/alpha); the augmented density
//   p(beta_j, u_j, omega_j | tau, alpha)
//     ~ ((1 - alpha) + alpha omega_j) exp(-omega_j)
//       1{0 < u_j < 1 - |beta_j| / (tau omega_j^(1/alpha))} / tau
// has the bridge prior exp(-|beta_j / tau|^alpha) as its marginal in beta_j.
// These draws read no data: every likelihood shares them. Each loops over
// the coefficients in increasing index order; powers are taken as
// exp(c ln x), which fixes their values at 0 and infinity.
#include "matrix/frame.h"

class RNG;

namespace bridge_prior {

// u_j uniform on (0, 1 - |beta_j| / (tau omega_j^(1/alpha))); a negative
// draw (a coefficient outside its box) is reported on the console.
void sample_u(Frame<double> u, const Frame<double>& beta, const Frame<double>& omega, double tau,
              double alpha, RNG& r);

// u_j with omega_j integrated out, density proportional to
// exp(-L) (1 + alpha L), L = (|beta_j| / (tau (1 - u_j)))^alpha.
void sample_u_marg(Frame<double> u, const Frame<double>& beta, double tau, double alpha, RNG& r);

// omega_j = lb + Gamma(k, 1), lb the bound the slice puts on omega_j and
// k = 2 with probability alpha / (alpha lb + 1); k is stored in shape_j when
// shape is not null.
void sample_omega(Frame<double> omega, Frame<double>* shape, const Frame<double>& beta,
                  const Frame<double>& u, double tau, double alpha, RNG& r);

// tau given the boxes, under tau^-2 ~ Gamma(tau_shape, tau_rate).
void sample_tau_tri(Frame<double> tau, const Frame<double>& beta, const Frame<double>& u,
                    const Frame<double>& omega, double alpha, double tau_shape, double tau_rate,
                    RNG& r);

// The box half-widths b_j = tau (1 - u_j) omega_j^(1/alpha).
void box_bounds(Frame<double> bounds, const Frame<double>& u, const Frame<double>& omega,
                double tau, double alpha);

}

#endif
