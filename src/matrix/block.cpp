/*
 * Implements a matrix container whose inherited view must point into its own vector. Whatever
 * replaces or resizes the vector therefore ends by refreshing the data pointer, and shape and
 * storage change together. Sizes pass through one overflow check in resize, which the sized
 * constructors and clone build on.
 */
#include "matrix/block.h"

#include <stdexcept>
#include <utility>

// Element count of a block, checked: the sizes of a frame are unsigned
// 32-bit, and a count that wrapped round would allocate too little storage
// for the shape that BLAS and LAPACK are then told about.
static uint32_t checked_count(uint32_t rows, uint32_t cols, uint32_t mats)
{
    // Two 32-bit factors cannot overflow 64 bits, and mats is multiplied in only while the product
    // still fits 32 bits. So 65536 x 65536 gives 4294967296 and raises, even with mats = 0.
    uint64_t n = uint64_t(rows) * uint64_t(cols);
    if (n <= UINT32_MAX) n *= uint64_t(mats);
    if (n > UINT32_MAX)
        throw std::length_error(
            "Block too large: rows x cols x mats exceeds 4294967295 elements.\n");
    return static_cast<uint32_t>(n);
}

template <typename SCLR>
void Block<SCLR>::point_at_storage()
{
    this->data = storage.empty() ? nullptr : storage.data();
}

template <typename SCLR>
Block<SCLR>::Block(uint32_t rows, uint32_t cols, uint32_t mats)
{
    resize(rows, cols, mats);
}

template <typename SCLR>
Block<SCLR>::Block(const Frame<SCLR>& src)
{
    uint32_t n = src.size();
    storage.assign(n, SCLR(0));
    for (uint32_t i = 0; i < n; ++i) storage[i] = src(i);
    this->rows = src.rows;
    this->cols = src.cols;
    this->mats = src.mats;
    point_at_storage();
}

template <typename SCLR>
Block<SCLR>::Block(const Block& other) : Frame<SCLR>(other), storage(other.storage)
{
    // The base copy took other's data pointer; without this both blocks would share other's
    // memory.
    point_at_storage();
}

template <typename SCLR>
Block<SCLR>::Block(Block&& other) noexcept
    : Frame<SCLR>(other), storage(std::move(other.storage))
{
    point_at_storage();
    // The source is left as a valid empty block, with no pointer into the storage it gave up.
    other.storage.clear();
    other.data = nullptr;
    other.rows = other.cols = other.mats = 0;
}

template <typename SCLR>
Block<SCLR>& Block<SCLR>::operator=(const Block& other)
{
    if (this != &other) {
        storage = other.storage;
        this->rows = other.rows;
        this->cols = other.cols;
        this->mats = other.mats;
        point_at_storage();
    }
    return *this;
}

template <typename SCLR>
Block<SCLR>& Block<SCLR>::operator=(Block&& other) noexcept
{
    if (this != &other) {
        storage = std::move(other.storage);
        this->rows = other.rows;
        this->cols = other.cols;
        this->mats = other.mats;
        point_at_storage();
        other.storage.clear();
        other.data = nullptr;
        other.rows = other.cols = other.mats = 0;
    }
    return *this;
}

template <typename SCLR>
Block<SCLR>::Block(const std::string& kind, uint32_t n)
{
    char k = kind.empty() ? '\0' : kind[0];
    switch (k) {
    case '1':
        resize(n, 1, 1);
        for (uint32_t i = 0; i < n; ++i) storage[i] = SCLR(1);
        break;
    case 'I':
        resize(n, n, 1);
        // In column-major order the diagonal is n + 1 apart: for n = 3 the ones go to 0, 4 and 8.
        for (uint32_t i = 0; i < n; ++i) storage[i * n + i] = SCLR(1);
        break;
    case 'N':
        resize(n, 1, 1);
        for (uint32_t i = 0; i < n; ++i) storage[i] = SCLR(i + 1.0);
        break;
    case 'W':
        resize(n, 1, 1);
        for (uint32_t i = 0; i < n; ++i) storage[i] = SCLR(i);
        break;
    default:
        resize(1, 1, 1);
    }
}

// Values keep their storage position, not their row and column: a 2 x 2 block holding 1, 2, 3, 4
// resized to 3 x 2 has columns 1, 2, 3 and 4, 0, 0. The vector is resized before the shape is set,
// so a refused size leaves the block as it was. Growth may move the storage, which makes earlier
// views of it stale.
template <typename SCLR>
void Block<SCLR>::resize(uint32_t rows, uint32_t cols, uint32_t mats)
{
    // std::vector grows with value-initialised (zero) elements and keeps its
    // capacity when it shrinks.
    storage.resize(checked_count(rows, cols, mats));
    this->rows = rows;
    this->cols = cols;
    this->mats = mats;
    point_at_storage();
}

template <typename SCLR>
void Block<SCLR>::clone(const Frame<SCLR>& src)
{
    resize(src.rows, src.cols, src.mats);
    this->copy(src);
}

template class Block<double>;
