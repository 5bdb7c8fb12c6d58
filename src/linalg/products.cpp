/*
 * Tests the operands of each product and then makes a single BLAS call on the frames' storage. A
 * frame taken by value still refers to the caller's elements, so what is written through c or y
 * reaches the caller.
 */
#include "linalg/products.h"

#include "linalg/blas_lapack.h"
#include "linalg/operand_test.h"

template <typename SCLR>
void gemm(Frame<SCLR> c, const Frame<SCLR>& a, const Frame<SCLR>& b, char transa, char transb,
          typename Frame<SCLR>::scalar alpha, typename Frame<SCLR>::scalar beta)
{
    transa = op_char(transa);
    transb = op_char(transb);
    disjoint(c, a);
    disjoint(c, b);
    uint32_t k = conforming(c, a, b, transa, transb);
    nonempty(c);
    nonempty(b);
    nonempty(a);
    // The row counts serve as leading dimensions, so the columns of a frame must lie without gaps.
    rgemm(transa, transb, c.rows, c.cols, k, alpha, first(a), a.rows, first(b), b.rows, beta,
          first(c), c.rows);
}

template <typename SCLR>
void matprod(Block<SCLR>& c, const Frame<SCLR>& a, const Frame<SCLR>& b, char transa)
{
    // The shape must be set first, because gemm tests it: a 3 x 2 with 'T' and b 3 x 4 make c 2 x
    // 4.
    c.resize(transa == 'T' ? a.cols : a.rows, b.cols, 1);
    gemm<SCLR>(c, a, b, transa, 'N', 1.0, 0.0);
}

template <typename SCLR>
SCLR dot(const Frame<SCLR>& a, const Frame<SCLR>& b)
{
    dimcheck(a.rows == b.rows && a.cols == 1 && b.cols == 1);
    // No emptiness test: with n = 0 the routine reads nothing.
    return rdot(a.rows, a.data, 1, b.data, 1);
}

template <typename SCLR>
void axpy(typename Frame<SCLR>::scalar alpha, const Frame<SCLR>& x, Frame<SCLR> y)
{
    dimcheck(y.rows == x.rows && x.cols == 1 && y.cols == 1);
    nonempty(y);
    nonempty(x);
    raxpy(y.rows, alpha, first(x), 1, first(y), 1);
}

template void gemm(Frame<double>, const Frame<double>&, const Frame<double>&, char, char, double,
                   double);
template void matprod(Block<double>&, const Frame<double>&, const Frame<double>&, char);
template double dot(const Frame<double>&, const Frame<double>&);
template void axpy(double, const Frame<double>&, Frame<double>);
