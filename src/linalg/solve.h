#ifndef TARNWICK_LINALG_SOLVE_H
#define TARNWICK_LINALG_SOLVE_H

// Positive-definite and triangular solves and the Cholesky factor. LAPACK
// failures are printed and returned as the status (0 on success), never
// raised.
#include <cstdint>

#include "matrix/block.h"
#include "matrix/frame.h"

// b = a^-1 b in place; a is overwritten by its Cholesky factor (triangle
// uplo).
template <typename SCLR>
int32_t posv(Frame<SCLR> a, Frame<SCLR> b, char uplo);

// b = a^-1 b for symmetric positive-definite a (lower triangle read);
// a is left untouched.
template <typename SCLR>
int32_t symsolve(const Frame<SCLR>& a, Frame<SCLR> b);

// c = Cholesky factor of a in triangle uplo, the other triangle zeroed.
template <typename SCLR>
int32_t chol(Block<SCLR>& c, const Frame<SCLR>& a, char uplo);

// b = op(a)^-1 b in place, a upper triangular with a non-unit diagonal.
template <typename SCLR>
void trsm(const Frame<SCLR>& a, Frame<SCLR> b, char transa);

extern template int32_t posv(Frame<double>, Frame<double>, char);
extern template int32_t symsolve(const Frame<double>&, Frame<double>);
extern template int32_t chol(Block<double>&, const Frame<double>&, char);
extern template void trsm(const Frame<double>&, Frame<double>, char);

#endif
