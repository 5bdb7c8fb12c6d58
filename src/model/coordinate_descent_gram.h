#ifndef TARNWICK_MODEL_COORDINATE_DESCENT_GRAM_H
#define TARNWICK_MODEL_COORDINATE_DESCENT_GRAM_H

#include <cstdint>
#include <memory>
#include <vector>

// The weighted Gram columns X'W x_j of a coordinate-descent solver, formed
// on demand and kept. Columns asked for together are formed by one matrix
// product, which runs many times faster than as many one-column products;
// once more than a third of the columns are wanted, the whole of X'WX is
// formed at once from its lower triangle (half the arithmetic of the
// remaining columns). A single column asked for alone is formed by dot
// products. A pointer from column() stays valid until the next form(),
// which may replace every column by the whole matrix.
class GramColumns {
public:
    // X: N x P column-major, w: N weights or nullptr; both held, never written.
    GramColumns(const double* X, const double* w, uint32_t N, uint32_t P);

    bool has(uint32_t j) const { return column_[j] != nullptr; }
    // Column j, formed now if it is missing.
    const double* column(uint32_t j);
    // Forms the missing columns among js, together.
    void form(const std::vector<uint32_t>& js);

private:
    void form_block(const std::vector<uint32_t>& missing);
    void form_all();
    const double* X_;
    const double* w_;
    uint32_t N_;
    uint32_t P_;
    uint32_t formed_ = 0;
    std::vector<const double*> column_;
    std::vector<std::unique_ptr<double[]>> blocks_;
};

#endif
