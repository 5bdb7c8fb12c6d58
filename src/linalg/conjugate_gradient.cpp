#include "linalg/conjugate_gradient.h"

#include "host/interrupt.h"
#include "linalg/products.h"
#include "matrix/block.h"

template <typename SCLR>
int32_t cg(Frame<SCLR> x, const Frame<SCLR>& A, const Frame<SCLR>& b,
           typename Frame<SCLR>::scalar tol, int32_t maxiter)
{
    Block<SCLR> r(b);
    gemm<SCLR>(r, A, x, 'N', 'N', -1.0, 1.0);
    Block<SCLR> p(r);
    SCLR rsold = dot<SCLR>(r, r);
    Block<SCLR> Ap(b.rows, 1, 1);
    int32_t j = 0;
    // A NaN residual counts as converged: it is not greater than tol.
    if (maxiter < 1 || !(rsold > tol)) return 0;
    // An iteration costs one product with A; a large system polls after
    // every one of them.
    PollMeter meter;
    const double work = double(b.rows) * (b.rows + 6);
    for (;;) {
        meter.add(work);
        gemm<SCLR>(Ap, A, p, 'N', 'N', 1.0, 0.0);
        SCLR alpha = rsold / dot<SCLR>(p, Ap);
        axpy<SCLR>(alpha, p, x);
        // The recursive update drifts from the true residual in rounding;
        // every fiftieth iteration starts it afresh from b - A x.
        if (j % 50 == 0) {
            r.clone(b);
            gemm<SCLR>(r, A, x, 'N', 'N', -1.0, 1.0);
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

template int32_t cg(Frame<double>, const Frame<double>&, const Frame<double>&, double, int32_t);
