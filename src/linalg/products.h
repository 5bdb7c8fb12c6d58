#ifndef TARNWICK_LINALG_PRODUCTS_H
#define TARNWICK_LINALG_PRODUCTS_H

// Matrix products and the two vector operations: each one BLAS call.
#include "matrix/block.h"
#include "matrix/frame.h"

// c = alpha * op(a) * op(b) + beta * c; op is the transpose for 'T'.
// c must not share memory with a or b; a and b may be the same frame.
template <typename SCLR>
void gemm(Frame<SCLR> c, const Frame<SCLR>& a, const Frame<SCLR>& b, char transa, char transb,
          typename Frame<SCLR>::scalar alpha, typename Frame<SCLR>::scalar beta);

// c resized to op(a) * b and set to it.
template <typename SCLR>
void matprod(Block<SCLR>& c, const Frame<SCLR>& a, const Frame<SCLR>& b, char transa);

// a' b for two columns of equal length; two empty columns give 0.
template <typename SCLR>
SCLR dot(const Frame<SCLR>& a, const Frame<SCLR>& b);

// y = y + alpha * x for two columns of equal length.
template <typename SCLR>
void axpy(typename Frame<SCLR>::scalar alpha, const Frame<SCLR>& x, Frame<SCLR> y);

extern template void gemm(Frame<double>, const Frame<double>&, const Frame<double>&, char,
                          char, double, double);
extern template void matprod(Block<double>&, const Frame<double>&, const Frame<double>&, char);
extern template double dot(const Frame<double>&, const Frame<double>&);
extern template void axpy(double, const Frame<double>&, Frame<double>);

#endif
