#ifndef TARNWICK_MATRIX_BLOCK_H
#define TARNWICK_MATRIX_BLOCK_H

// Block: the owning matrix container, a Frame over storage it holds itself.
#include <cstdint>
#include <string>
#include <vector>

#include "matrix/frame.h"

template <typename SCLR>
class Block : public Frame<SCLR> {
public:
    std::vector<SCLR> storage;

    Block() = default;
    // rows x cols x mats zeros. Raises std::length_error when the element
    // count does not fit the 32-bit sizes of a frame.
    explicit Block(uint32_t rows, uint32_t cols = 1, uint32_t mats = 1);
    // Deep copy of a view; an empty view gives an empty block.
    explicit Block(const Frame<SCLR>& src);
    Block(const Block& other);
    Block(Block&& other) noexcept;
    Block& operator=(const Block& other);
    Block& operator=(Block&& other) noexcept;
    // '1': n ones, 'I': n x n identity, 'N': 1..n, 'W': 0..n-1, else one 0.0.
    Block(const std::string& kind, uint32_t n);

    // Reshapes, keeping the leading values and zero-filling new elements.
    void resize(uint32_t rows, uint32_t cols, uint32_t mats);
    // resize to src's shape, then copy src.
    void clone(const Frame<SCLR>& src);

private:
    void point_at_storage();
};

extern template class Block<double>;

#endif
