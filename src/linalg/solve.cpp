#include "linalg/solve.h"

#include <algorithm>

#include "host/console.h"
#include "linalg/blas_lapack.h"
#include "linalg/operand_test.h"

// The second half of a failure line, after the routine's own prefix.
static void print_status(int32_t info)
{
    if (info < 0)
        console_printf("%i th argument had illegal value.\n", -info);
    else
        console_printf("leading minor order %i is not pos. def.\n", info);
}

template <typename SCLR>
int32_t posv(Frame<SCLR> a, Frame<SCLR> b, char uplo)
{
    uplo = uplo_char(uplo);
    disjoint(a, b);
    conforming(b, a, b, 'N', 'N');
    nonempty(b);
    nonempty(a);
    int info = 0;
    rposv(uplo, a.rows, b.cols, first(a), a.rows, first(b), b.rows, info);
    if (info != 0) {
        console_printf("Error in posv: info = %i\n", info);
        return info;
    }
    return 0;
}

template <typename SCLR>
int32_t symsolve(const Frame<SCLR>& a, Frame<SCLR> b)
{
    Block<SCLR> copy(a);
    int32_t info = posv<SCLR>(copy, b, 'L');
    if (info != 0) {
        console_printf("Problem with symsolve: ");
        print_status(info);
    }
    return info;
}

template <typename SCLR>
int32_t chol(Block<SCLR>& c, const Frame<SCLR>& a, char uplo)
{
    uplo = uplo_char(uplo);
    c.clone(a);
    dimcheck(c.rows == c.cols);
    idxcheck(c.rows * c.rows * c.mats != 0);
    int info = 0;
    rpotrf(uplo, c.rows, first(c), c.rows, info);
    // LAPACK leaves the other triangle as it was; clear it, also after a
    // failure, so that c is a triangular matrix either way. The square was
    // tested above, so the strict triangle is written directly: this runs
    // once per factorisation in the samplers and should cost little beside it.
    const uint32_t n = c.rows;
    SCLR* column = first(c);
    for (uint32_t j = 0; j < n; ++j, column += n) {
        if (uplo == 'L')
            std::fill(column, column + j, SCLR(0));
        else
            std::fill(column + j + 1, column + n, SCLR(0));
    }
    if (info != 0) {
        console_printf("Problem with chol: ");
        print_status(info);
    }
    return info;
}

template <typename SCLR>
void trsm(const Frame<SCLR>& a, Frame<SCLR> b, char transa)
{
    transa = op_char(transa);
    disjoint(a, b);
    conforming(b, a, b, transa, 'N');
    nonempty(b);
    nonempty(a);
    rtrsm('L', 'U', transa, 'N', b.rows, b.cols, 1.0, first(a), a.rows, first(b), b.rows);
}

template int32_t posv(Frame<double>, Frame<double>, char);
template int32_t symsolve(const Frame<double>&, Frame<double>);
template int32_t chol(Block<double>&, const Frame<double>&, char);
template void trsm(const Frame<double>&, Frame<double>, char);
