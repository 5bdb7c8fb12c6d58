#ifndef TARNWICK_LINALG_DECOMPOSITION_H
#define TARNWICK_LINALG_DECOMPOSITION_H

// Symmetric eigen-decomposition, symmetric square roots and the singular
// value decomposition, through LAPACK's divide-and-conquer drivers. A LAPACK
// failure is printed and returned as the status (0 on success).
#include <cstdint>

#include "matrix/block.h"
#include "matrix/frame.h"

// V = eigenvectors (columns), evals = eigenvalues in ascending order of the
// symmetric a (upper triangle read).
template <typename SCLR>
int32_t symeigen(Block<SCLR>& V, Block<SCLR>& evals, const Frame<SCLR>& a);

// The same on a working matrix A, which is overwritten by the
// eigenvectors, so that the decomposition needs no copy of its own.
template <typename SCLR>
int32_t symeigen_overwrite(Block<SCLR>& A, Block<SCLR>& evals);

// out = V diag(sqrt(lambda)) V' of the symmetric a.
template <typename SCLR>
int32_t symsqrt(Block<SCLR>& out, const Frame<SCLR>& a);

// out = V diag(1 / sqrt(lambda)) V' of the symmetric a.
template <typename SCLR>
int32_t syminvsqrt(Block<SCLR>& out, const Frame<SCLR>& a);

// X = U diag(S) Vt, X (m x n) left untouched. jobz 'A' gives U m x m and Vt
// n x n; any other jobz U m x min(m, n) and Vt min(m, n) x n ('N' computes
// the singular values only). With pad, S has max(m, n) elements, the last
// ones zero.
template <typename SCLR>
int32_t svd(Block<SCLR>& U, Block<SCLR>& S, Block<SCLR>& Vt, const Frame<SCLR>& X, char jobz,
            bool pad);

// The same for m >= n on a working matrix A (m x n), which is overwritten
// by U (m x n), so that the decomposition needs no copy of its own: S has
// n elements and Vt is n x n.
template <typename SCLR>
int32_t svd_overwrite(Block<SCLR>& A, Block<SCLR>& S, Block<SCLR>& Vt);

extern template int32_t symeigen(Block<double>&, Block<double>&, const Frame<double>&);
extern template int32_t symeigen_overwrite(Block<double>&, Block<double>&);
extern template int32_t symsqrt(Block<double>&, const Frame<double>&);
extern template int32_t syminvsqrt(Block<double>&, const Frame<double>&);
extern template int32_t svd(Block<double>&, Block<double>&, Block<double>&,
                            const Frame<double>&, char, bool);
extern template int32_t svd_overwrite(Block<double>&, Block<double>&, Block<double>&);

#endif
