#ifndef TARNWICK_LINALG_CONJUGATE_GRADIENT_H
#define TARNWICK_LINALG_CONJUGATE_GRADIENT_H

// Conjugate gradients for A x = b, A symmetric positive definite (not
// tested), warm-started from x and improved in place.
#include <cstdint>

#include "host/interrupt.h"
#include "linalg/products.h"
#include "matrix/block.h"
#include "matrix/frame.h"

// Iterates until r'r is no longer greater than tol or maxiter iterations
// are done, and returns the number of iterations made. The residual is
// recomputed as b - A x in iterations 0, 50, 100, ... and updated
// recursively in the others.
template <typename SCLR>
int32_t cg(Frame<SCLR> x, const Frame<SCLR>& A, const Frame<SCLR>& b,
           typename Frame<SCLR>::scalar tol, int32_t maxiter);

// The same iteration with A known only through its product, for a matrix
// that is never formed (A = X X', say): product(out, v, s, t) sets
// out = s A v + t out. `work`, the multiply-adds of one product, paces the
// interrupt poll.
template <typename SCLR, class Product>
int32_t cg_product(Frame<SCLR> x, Product&& product, const Frame<SCLR>& b,
                   typename Frame<SCLR>::scalar tol, int32_t maxiter, double work)
{
    Block<SCLR> r(b);
    product(r, x, SCLR(-1), SCLR(1));
    Block<SCLR> p(r);
    SCLR rsold = dot<SCLR>(r, r);
    Block<SCLR> Ap(b.rows, 1, 1);
    int32_t j = 0;
    // A NaN residual counts as converged: it is not greater than tol.
    if (maxiter < 1 || !(rsold > tol)) return 0;
    // An iteration costs one product with A; a large system polls after
    // every one of them.
    PollMeter meter;
    for (;;) {
        meter.add(work);
        product(Ap, p, SCLR(1), SCLR(0));
        SCLR alpha = rsold / dot<SCLR>(p, Ap);
        axpy<SCLR>(alpha, p, x);
        // The recursive update drifts from the true residual in rounding;
        // every fiftieth iteration starts it afresh from b - A x.
        if (j % 50 == 0) {
            r.clone(b);
            product(r, x, SCLR(-1), SCLR(1));
        } else {
            axpy<SCLR>(-alpha, Ap, r);
        }
        SCLR rsnew = dot<SCLR>(r, r);
        SCLR beta = rsnew / rsold;
        for (uint32_t i = 0; i < p.size(); ++i) p(i) = r(i) + beta * p(i);
        ++j;
        if (j == maxiter || !(rsnew > tol)) break;
        rsold = rsnew;
    }
    return j;
}

extern template int32_t cg(Frame<double>, const Frame<double>&, const Frame<double>&, double,
                           int32_t);

#endif
