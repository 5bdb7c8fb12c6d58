/*
 * Supplies the checks and element-wise operations behind the matrix views. Failed checks raise
 * through idxcheck and dimcheck, whereas pconform reports a mismatch on the console and by its
 * return value. Nothing here allocates matrix storage: copy and gather write straight into the
 * memory their destination shows.
 */
#include "matrix/frame.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "host/console.h"

void idxcheck(bool ok)
{
    if (!ok) throw std::runtime_error("Index out of bounds.\n");
}

void dimcheck(bool ok)
{
    if (!ok) throw std::runtime_error("Incompatible dimension.\n");
}

template <typename SCLR>
void Frame<SCLR>::copy(const Frame<SCLR>& src) const
{
    idxcheck(src.size() != 0);
    if (src.data == data && src.rows == rows && src.cols == cols && src.mats == mats) return;
    // Overlap only warns and the copy goes on; an empty destination raises inside overlap.
    if (overlap(*this, src))
        console_printf("Warning::Frame<SCLR>::copy(const Frame<SCLR>& memory overlaps.\n");
    uint32_t n = size();
    for (uint32_t i = 0; i < n; ++i) {
        // A source shorter than the destination raises here, after the earlier elements have been
        // written; extra source elements are ignored.
        idxcheck(i < src.size());
        (*this)(i) = src(i);
    }
}

template <typename SCLR>
bool overlap(const Frame<SCLR>& a, const Frame<SCLR>& b)
{
    idxcheck(a.size() != 0);
    idxcheck(b.size() != 0);
    // Addresses are compared as integers: the frames may point into
    // unrelated arrays.
    uintptr_t pa = reinterpret_cast<uintptr_t>(a.data);
    uintptr_t pb = reinterpret_cast<uintptr_t>(b.data);
    const Frame<SCLR>& lo = pa < pb ? a : b;
    uintptr_t lo_start = pa < pb ? pa : pb;
    uintptr_t hi_start = pa < pb ? pb : pa;
    // This is the address of the last element, hence the inclusive test below. For a 2 x 3 frame
    // of doubles at address 1000 it is 1040: a frame starting at 1040 overlaps, one at 1048 does
    // not.
    uintptr_t lo_last = lo_start + (uintptr_t(lo.matsize()) - 1) * sizeof(SCLR);
    return hi_start <= lo_last;
}

template <typename SCLR>
uint32_t pconform(const Frame<SCLR>& c, const Frame<SCLR>& a, const Frame<SCLR>& b,
                  char transa, char transb)
{
    // Any flag other than 'T', a lowercase 't' included, counts as not transposed.
    uint32_t opa_rows = transa == 'T' ? a.cols : a.rows;
    uint32_t opa_cols = transa == 'T' ? a.rows : a.cols;
    uint32_t opb_rows = transb == 'T' ? b.cols : b.rows;
    uint32_t opb_cols = transb == 'T' ? b.rows : b.cols;
    if (opa_cols == opb_rows && opa_rows == c.rows && opb_cols == c.cols) return opa_cols;
    console_printf("c_rows: %u\n", c.rows);
    console_printf("c_cols: %u\n", c.cols);
    console_printf("opa_rows: %u\n", opa_rows);
    console_printf("opa_cols: %u\n", opa_cols);
    console_printf("opb_rows: %u\n", opb_rows);
    console_printf("opb_cols: %u\n", opb_cols);
    return 0;
}

// A stored index converted by truncation toward zero; anything that is not
// a representable non-negative index (negative, NaN, too large) becomes the
// largest unsigned value, which no frame has rows for.
template <typename SCLR>
static uint32_t to_index(SCLR value)
{
    double v = static_cast<double>(value);
    // The negated test also catches NaN, which fails every comparison. Fractions above -1 pass, so
    // -0.5 becomes 0 while -1.0 becomes 4294967295.
    if (!(v > -1.0 && v < 4294967296.0)) return UINT32_MAX;
    return static_cast<uint32_t>(v);
}

template <typename SCLR>
void gather(const Frame<SCLR>& dest, const Frame<SCLR>& src, const Frame<SCLR>& idx)
{
    uint32_t n = idx.matsize();
    dimcheck(dest.rows == n && dest.cols == 1);
    for (uint32_t i = 0; i < n; ++i) {
        // Indices count from 0, so 2.0 picks the third row. An unusable one fails src's row check
        // and raises, with the earlier rows of dest already written.
        uint32_t k = to_index(idx(i));
        dest(i, 0) = src(k, 0);
    }
}

template class Frame<double>;
template bool overlap(const Frame<double>&, const Frame<double>&);
template uint32_t pconform(const Frame<double>&, const Frame<double>&, const Frame<double>&,
                           char, char);
template void gather(const Frame<double>&, const Frame<double>&, const Frame<double>&);
