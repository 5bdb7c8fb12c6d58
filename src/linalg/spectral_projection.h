#ifndef TARNWICK_LINALG_SPECTRAL_PROJECTION_H
#define TARNWICK_LINALG_SPECTRAL_PROJECTION_H

// The eigenvalues of a symmetric matrix and the coordinates of one vector in
// its eigenvector basis, without the eigenvectors themselves: enough for any
// quadratic form c' f(A) c (ridge fits, their degrees of freedom and
// residuals at every penalty). The matrix is reduced to tridiagonal form,
// the reduction is applied to c, and only the tridiagonal's eigenvectors are
// formed, so the cost is the 4/3 n^3 of the reduction where a full
// decomposition adds 2 n^3 to transform its vectors back.
#include <cstdint>
#include <vector>

#include "matrix/frame.h"

// values (ascending) and coords = V'c for the symmetric n x n a (its lower
// triangle read; a is overwritten) and c (n elements, overwritten). Returns
// LAPACK's status, 0 on success.
int32_t spectral_projection(double* a, uint32_t n, double* c, std::vector<double>& values,
                            std::vector<double>& coords);

// The same for the smaller Gram matrix of the N x P design X and a response
// y: values are the squared singular values d_i^2 of X; coords are, for
// P <= N, the coordinates of X'y in the eigenvectors of X'X (d_i times those
// of y along the left singular vectors), for P > N those of y in the
// eigenvectors of XX'.
int32_t design_spectrum(const Frame<double>& X, const Frame<double>& y,
                        std::vector<double>& values, std::vector<double>& coords);

#endif
