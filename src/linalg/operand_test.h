#ifndef TARNWICK_LINALG_OPERAND_TEST_H
#define TARNWICK_LINALG_OPERAND_TEST_H

// The operand tests that the dense routines run, in the order each routine
// states, before any arithmetic.
#include <cstdint>
#include <stdexcept>

#include "matrix/frame.h"

// Raises "Memory overlap.\n" when out shares memory with in; an empty
// operand raises "Index out of bounds.\n" first (from overlap).
template <typename SCLR>
void disjoint(const Frame<SCLR>& out, const Frame<SCLR>& in)
{
    if (overlap(out, in)) throw std::runtime_error("Memory overlap.\n");
}

// The inner dimension of c = op(a) * op(b); raises "Incompatible
// dimension.\n" when they do not conform.
template <typename SCLR>
uint32_t conforming(const Frame<SCLR>& c, const Frame<SCLR>& a, const Frame<SCLR>& b,
                    char transa, char transb)
{
    uint32_t k = pconform(c, a, b, transa, transb);
    dimcheck(k != 0);
    return k;
}

template <typename SCLR>
void nonempty(const Frame<SCLR>& f)
{
    idxcheck(f.size() != 0);
}

// The pointer handed to BLAS and LAPACK: the first element, bounds-tested.
template <typename SCLR>
SCLR* first(const Frame<SCLR>& f)
{
    return &f(0);
}

// The characters handed to BLAS and LAPACK. The routines read 'T' as the
// transpose and anything else as the identity, 'L' as the lower triangle and
// anything else as the upper; BLAS would read 't' or 'C' as a transpose and
// 'l' as lower, and R answers an unknown letter with an R error that jumps
// over C++ destructors. So only these letters ever reach the library.
inline char op_char(char trans) { return trans == 'T' ? 'T' : 'N'; }
inline char uplo_char(char uplo) { return uplo == 'L' ? 'L' : 'U'; }

#endif
