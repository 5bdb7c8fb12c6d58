#ifndef TARNWICK_SAMPLER_NORMAL_CHAINS_H
#define TARNWICK_SAMPLER_NORMAL_CHAINS_H

// The Gibbs drivers of the mixture-of-normals scheme for the linear model,
// for a general and for an orthogonal design, with the fast coefficient
// draw, and its mixing chain. Output frames are P x 1 x nsamp (beta,
// lambda; lambda may have a single slot) and 1 x 1 x nsamp (sig2, tau,
// alpha); nsamp is beta.mats. Each runs burn + 1 burn-in iterations and
// returns the seconds of the sampling phase; control defaults to the host
// entries' run.
#include <cstdint>

#include "matrix/frame.h"
#include "sampler/run_settings.h"

double bridge_regression_stable(Frame<double>& beta, Frame<double>& lambda, Frame<double>& sig2,
                                Frame<double>& tau, Frame<double>& alpha, const Frame<double>& y,
                                const Frame<double>& X, double sig2_shape, double sig2_scale,
                                double nu_shape, double nu_rate, double alpha_a, double alpha_b,
                                double sig2_true, double tau_true, double alpha_true,
                                uint32_t burn, const GibbsControl& control = GibbsControl());

double bridge_regression_stable_ortho(Frame<double>& beta, Frame<double>& lambda,
                                      Frame<double>& sig2, Frame<double>& tau,
                                      Frame<double>& alpha, const Frame<double>& y,
                                      const Frame<double>& X, double sig2_shape,
                                      double sig2_scale, double nu_shape, double nu_rate,
                                      double alpha_a, double alpha_b, double sig2_true,
                                      double tau_true, double alpha_true, uint32_t burn,
                                      const GibbsControl& control = GibbsControl());

// The general-design driver with the coefficients drawn in O(N^2 P)
// instead of through a P x P Cholesky factor: the same chain in law, the
// cheaper one when P > N; it takes N more normal variates per iteration.
// Its banner ends with "Using the fast Gaussian coefficient draw.".
double bridge_regression_stable_fast(Frame<double>& beta, Frame<double>& lambda,
                                     Frame<double>& sig2, Frame<double>& tau,
                                     Frame<double>& alpha, const Frame<double>& y,
                                     const Frame<double>& X, double sig2_shape,
                                     double sig2_scale, double nu_shape, double nu_rate,
                                     double alpha_a, double alpha_b, double sig2_true,
                                     double tau_true, double alpha_true, uint32_t burn,
                                     const GibbsControl& control = GibbsControl());

// How the mixing chain moves its global parameters besides the joint draw
// of (alpha, tau) given the coefficients: given the coefficients; with tau
// and sig2 collapsed and the quantile move of alpha; or with them collapsed
// and the transport move of (alpha, tau) (sampler/alpha_transport_move.h).
enum class GlobalMoves { given_beta, collapsed, transport };

// The mixing chain: the same posterior and output frames; every iteration
// starts with (alpha, tau) drawn jointly given the coefficients and ends
// with the non-centred tau step. A general design with P > N takes the
// fast coefficient draw. With collapsed or transport moves (not for an
// orthogonal design) tau and sig2 are drawn with the coefficients
// integrated out, then the coefficients, in O(N^2 P + N^3) per iteration,
// and the iteration ends with a move of alpha that carries coefficients
// along; they need the rows of X.
double bridge_regression_stable_improved(Frame<double>& beta, Frame<double>& lambda,
                                         Frame<double>& sig2, Frame<double>& tau,
                                         Frame<double>& alpha, const Frame<double>& y,
                                         const Frame<double>& X, const GibbsParameters& par,
                                         uint32_t burn, bool ortho,
                                         const GibbsControl& control = GibbsControl(),
                                         GlobalMoves moves = GlobalMoves::given_beta);

#endif
