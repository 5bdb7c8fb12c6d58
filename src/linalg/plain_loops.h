#ifndef TARNWICK_LINALG_PLAIN_LOOPS_H
#define TARNWICK_LINALG_PLAIN_LOOPS_H

#include <cstddef>

// Dot products and axpy as plain loops, for the short vectors of inner
// loops: there a threaded BLAS spends more on waking its threads than on
// the arithmetic. Four partial sums keep several multiply-adds in flight.

inline double dot_n(size_t n, const double* x, const double* y)
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += x[i] * y[i];
        s1 += x[i + 1] * y[i + 1];
        s2 += x[i + 2] * y[i + 2];
        s3 += x[i + 3] * y[i + 3];
    }
    for (; i < n; ++i) s0 += x[i] * y[i];
    return (s0 + s1) + (s2 + s3);
}

// y += a x, for x and y that do not overlap. Unrolled by four, which the
// compiler turns into vector instructions at the package's -O2.
inline void axpy_n(size_t n, double a, const double* __restrict x, double* __restrict y)
{
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        y[i] += a * x[i];
        y[i + 1] += a * x[i + 1];
        y[i + 2] += a * x[i + 2];
        y[i + 3] += a * x[i + 3];
    }
    for (; i < n; ++i) y[i] += a * x[i];
}

#endif
