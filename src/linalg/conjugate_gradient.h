#ifndef TARNWICK_LINALG_CONJUGATE_GRADIENT_H
#define TARNWICK_LINALG_CONJUGATE_GRADIENT_H

// Conjugate gradients for A x = b, A symmetric positive definite (not
// tested), warm-started from x and improved in place.
#include <cstdint>

#include "matrix/frame.h"

// Iterates until r'r is no longer greater than tol or maxiter iterations
// are done, and returns the number of iterations made. The residual is
// recomputed as b - A x in iterations 0, 50, 100, ... and updated
// recursively in the others.
template <typename SCLR>
int32_t cg(Frame<SCLR> x, const Frame<SCLR>& A, const Frame<SCLR>& b,
           typename Frame<SCLR>::scalar tol, int32_t maxiter);

extern template int32_t cg(Frame<double>, const Frame<double>&, const Frame<double>&, double,
                           int32_t);

#endif
