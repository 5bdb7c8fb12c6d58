#ifndef TARNWICK_LIKELIHOOD_WEIGHTED_GAUSSIAN_H
#define TARNWICK_LIKELIHOOD_WEIGHTED_GAUSSIAN_H

// Weighted least squares on a working Gaussian view (likelihood.h), the
// defaults of every likelihood: the columns of X scaled by sqrt(w_i) (and
// centred at their weighted means where b0 is integrated out) a block at a
// time, so that neither X nor W^(1/2) X is ever copied whole.
#include <cstdint>

#include "likelihood/likelihood.h"
#include "matrix/block.h"
#include "matrix/frame.h"

class RNG;

// The weighted column means m_j = sum_i w_i x_ij / sum_i w_i (P x 1), or
// zeros without centring; the total weight is returned.
double weighted_means(Block<double>& mean, const WorkingGaussian& view, bool centre);

// G = Xc' W Xc (P x P, both triangles) and r = Xc' W z (P x 1), Xc = X - 1 m'.
void weighted_gram(Block<double>& G, Block<double>& r, const WorkingGaussian& view,
                   const Frame<double>& mean);

// beta from N(A^-1 r, sig2 A^-1), A = G + (sig2 / tau^2) diag(lambda), with
// G and r as weighted_gram gives them (how: cholesky or ortho) or, with
// fast, from the scaled rows in O(N^2 P). Takes the P coefficients' normal
// variates first; the fast draw then N more.
void draw_weighted_coefficients(Frame<double> beta, const WorkingGaussian& view,
                                const Frame<double>& mean, const Frame<double>& lambda,
                                double tau, double sig2, CoefficientDraw how, RNG& r);

// sum_i w_i (z_i - b0 - x_i' beta)^2.
double weighted_rss(const WorkingGaussian& view, const Frame<double>& beta, double b0);

#endif
