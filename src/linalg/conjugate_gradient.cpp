/*
 * Runs conjugate gradients on a stored matrix by passing gemm as the product to cg_product.
 */
#include "linalg/conjugate_gradient.h"

template <typename SCLR>
int32_t cg(Frame<SCLR> x, const Frame<SCLR>& A, const Frame<SCLR>& b,
           typename Frame<SCLR>::scalar tol, int32_t maxiter)
{
    const auto product = [&A](Frame<SCLR> out, const Frame<SCLR>& v, SCLR s, SCLR t) {
        gemm<SCLR>(out, A, v, 'N', 'N', s, t);
    };
    // For 100 rows this is 100 * 106 = 10600, multiplied in double so that it cannot wrap.
    return cg_product(x, product, b, tol, maxiter, double(b.rows) * (b.rows + 6));
}

template int32_t cg(Frame<double>, const Frame<double>&, const Frame<double>&, double, int32_t);
