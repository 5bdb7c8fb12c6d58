#ifndef TARNWICK_LINALG_ELEMENTWISE_H
#define TARNWICK_LINALG_ELEMENTWISE_H

// Element-wise in-place updates; each returns the updated view. Only the
// first matrix of each frame takes part, and b is recycled over a.
#include "matrix/frame.h"

// a(i) = a(i) - sc * b(i mod matsize(b)); matsize(a) must be a multiple of
// matsize(b).
template <typename SCLR>
Frame<SCLR> hsubeq(Frame<SCLR> a, const Frame<SCLR>& b, typename Frame<SCLR>::scalar sc);

// Column j of a multiplied by b(j mod matsize(b)): a diag(b), b recycled;
// a.cols must be a multiple of matsize(b).
template <typename SCLR>
Frame<SCLR> colprodeq(Frame<SCLR> a, const Frame<SCLR>& b);

extern template Frame<double> hsubeq(Frame<double>, const Frame<double>&, double);
extern template Frame<double> colprodeq(Frame<double>, const Frame<double>&);

#endif
