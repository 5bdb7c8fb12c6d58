/*
 * Updates a frame in place with a recycled second operand, once overlap and sizes are tested.
 */
#include "linalg/elementwise.h"

#include "linalg/operand_test.h"

template <typename SCLR>
Frame<SCLR> hsubeq(Frame<SCLR> a, const Frame<SCLR>& b, typename Frame<SCLR>::scalar sc)
{
    // Must precede the remainder below: it raises on an empty operand, so n is not zero there.
    disjoint(a, b);
    uint32_t n = b.matsize(), m = a.matsize();
    dimcheck(m % n == 0);
    for (uint32_t i = 0; i < m; ++i) a(i) = a(i) - sc * b(i % n);
    return a;
}

template <typename SCLR>
Frame<SCLR> colprodeq(Frame<SCLR> a, const Frame<SCLR>& b)
{
    disjoint(a, b);
    uint32_t n = b.matsize();
    dimcheck(a.cols % n == 0);
    for (uint32_t j = 0; j < a.cols; ++j) {
        // With n = 2, columns 0 to 3 take b(0), b(1), b(0), b(1).
        SCLR s = b(j % n);
        for (uint32_t i = 0; i < a.rows; ++i) a(i, j) = a(i, j) * s;
    }
    return a;
}

template Frame<double> hsubeq(Frame<double>, const Frame<double>&, double);
template Frame<double> colprodeq(Frame<double>, const Frame<double>&);
