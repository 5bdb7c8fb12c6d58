#ifndef TARNWICK_MATRIX_FRAME_H
#define TARNWICK_MATRIX_FRAME_H

// Frame: a non-owning view of a stack of column-major matrices, plus the
// operand tests that every matrix routine uses.
#include <cstdint>

// Raises runtime_error("Index out of bounds.\n") unless ok holds.
void idxcheck(bool ok);

// Raises runtime_error("Incompatible dimension.\n") unless ok holds.
void dimcheck(bool ok);

template <typename SCLR>
class Frame {
public:
    using scalar = SCLR;

    SCLR* data;
    uint32_t rows;
    uint32_t cols;
    uint32_t mats;

    Frame() : data(nullptr), rows(0), cols(0), mats(0) {}
    Frame(SCLR* data_, uint32_t rows_, uint32_t cols_ = 1, uint32_t mats_ = 1)
        : data(data_), rows(rows_), cols(cols_), mats(mats_) {}

    // Element counts, in unsigned 32-bit arithmetic.
    uint32_t size() const { return rows * cols * mats; }
    uint32_t matsize() const { return rows * cols; }

    // A view gives write access to its elements even when the view itself is
    // const: constness belongs to the view, not to the memory it shows.
    SCLR& operator()(uint32_t i) const
    {
        idxcheck(data != nullptr && i < size());
        return data[i];
    }

    SCLR& operator()(uint32_t i, uint32_t j) const
    {
        idxcheck(data != nullptr && i < rows && j < cols);
        return data[j * rows + i];
    }

    // Matrix k of the stack, as a single-matrix view.
    Frame operator[](uint32_t k) const
    {
        idxcheck(k < mats);
        return Frame(data ? data + k * rows * cols : nullptr, rows, cols, 1);
    }

    void fill(SCLR value) const
    {
        if (data == nullptr) return;
        uint32_t n = size();
        for (uint32_t i = 0; i < n; ++i) data[i] = value;
    }

    // Element-by-element copy in storage order; the destination's size
    // decides how many elements are taken from src.
    void copy(const Frame& src) const;
};

// Whether the memory of a and b overlaps. The extent of the lower frame is
// its first matrix.
template <typename SCLR>
bool overlap(const Frame<SCLR>& a, const Frame<SCLR>& b);

// Conformance of c = op(a) * op(b), op the transpose for 'T'. Returns the
// inner dimension, or 0 after printing the six dimensions.
template <typename SCLR>
uint32_t pconform(const Frame<SCLR>& c, const Frame<SCLR>& a, const Frame<SCLR>& b,
                  char transa, char transb);

// dest(i, 0) = src(idx(i), 0) for every element of idx's first matrix.
template <typename SCLR>
void gather(const Frame<SCLR>& dest, const Frame<SCLR>& src, const Frame<SCLR>& idx);

extern template class Frame<double>;
extern template bool overlap(const Frame<double>&, const Frame<double>&);
extern template uint32_t pconform(const Frame<double>&, const Frame<double>&,
                                  const Frame<double>&, char, char);
extern template void gather(const Frame<double>&, const Frame<double>&, const Frame<double>&);

#endif
