#ifndef TARNWICK_SAMPLER_COLLAPSED_SCALE_H
#define TARNWICK_SAMPLER_COLLAPSED_SCALE_H

// The global scale tau and the error variance sig2 of the normal mixture
// drawn with the coefficients integrated out. Given the mixing variables,
// beta ~ N(0, tau^2 diag(1 / lambda)), so that
//   y | lambda, tau, sig2 ~ N(0, sig2 I_N + tau^2 K),  K = X diag(1 / lambda) X'.
// K does not involve tau or sig2: with its eigen-decomposition
// K = Q diag(e) Q' and r = Q'y, formed once per iteration in O(N^2 P + N^3),
//   ln p(y | lambda, tau, sig2) = -1/2 sum_i [ln(sig2 + tau^2 e_i) + r_i^2 / (sig2 + tau^2 e_i)]
// up to a constant, in O(N) for every (tau, sig2). Slice updates of ln tau
// and ln sig2 under this likelihood and their priors leave the posterior
// with beta integrated out invariant; beta drawn afterwards from its
// Gaussian given (lambda, tau, sig2) completes a blocked Gibbs step. When
// predictors outnumber observations the thousands of coefficients near zero
// pin tau given beta; without beta they do not.
#include "matrix/block.h"
#include "matrix/frame.h"
#include "rng/rng.h"

#include <vector>

// How the kernel is held. The fast kernels reduce K to a tridiagonal
// T = Q'KQ by Householder reflections (Q kept as its reflectors), about a
// fifth of the eigen-decomposition's work; sig2 I + tau^2 T is then
// factored as L D L' (L unit bidiagonal) for every (tau, sig2), which gives
// the determinant and the quadratic form in O(N) as the eigenvalues do.
enum class KernelForm { eigen, tridiagonal };

struct PriorKernel {
    KernelForm form = KernelForm::eigen;
    Block<double> Q;  // N x N: the eigenvectors of K, or the reflectors
    Block<double> e;  // N: the eigenvalues, ascending, none below 0; or T's diagonal
    Block<double> r;  // N, Q'y
    std::vector<double> off;               // tridiagonal: T's off-diagonal, N - 1
    std::vector<double> reflector_scales;  // tridiagonal: the reflectors' scales, N - 1
    int solve_work = 1;                    // tridiagonal: workspace of applying Q
};

// K = X diag(1 / lambda) X' and its decomposition, from the rows of X
// (N x P) and y (N), a block of columns at a time. Returns LAPACK's status
// (0 on success).
int prior_kernel(PriorKernel& k, const Frame<double>& X, const Frame<double>& y,
                 const Frame<double>& lambda, KernelForm form = KernelForm::eigen);

// ln N(y; 0, sig2 I + tau^2 K) + N/2 ln(2 pi); -inf where rounding leaves
// the tridiagonal factor a pivot that is not positive.
double log_marginal_likelihood(const PriorKernel& k, double tau, double sig2);

// The priors of the scales: nu = tau^-alpha ~ Gamma(nu_shape, rate
// nu_rate), sig2 ~ inverse gamma (sig2_shape, scale sig2_scale).
struct ScalePriors {
    double alpha;
    double nu_shape;
    double nu_rate;
    double sig2_shape;
    double sig2_scale;
};

// One slice update of ln tau, sig2 held; and one of ln sig2, tau held.
double sample_tau_collapsed(const PriorKernel& k, double tau, double sig2,
                            const ScalePriors& prior, RNG& r);
double sample_sig2_collapsed(const PriorKernel& k, double tau, double sig2,
                             const ScalePriors& prior, RNG& r);

// w = (I_N + tau^2 K / sig2)^-1 w, in O(N^2): the solve of the fast
// Gaussian coefficient draw, from the decomposition of K.
void kernel_solve(const PriorKernel& k, double tau, double sig2, Frame<double> w);

struct Scales {
    double tau;
    double sig2;
};

struct ScaleKnown {
    bool tau;
    bool sig2;
};

// The blocked step: the kernel of the lambdas, `rounds` of alternating
// slice updates of the scales that are not known from s, then beta (P)
// from its Gaussian given (lambda, tau, sig2) by the fast draw on the same
// kernel. Returns the new scales. O(N^2 P + N^3), and O(N) per update.
Scales collapsed_scale_step(const Frame<double>& X, const Frame<double>& y,
                            const Frame<double>& lambda, Frame<double> beta, Scales s,
                            const ScaleKnown& known, const ScalePriors& prior, RNG& r,
                            int rounds = 3, KernelForm form = KernelForm::eigen);

#endif
