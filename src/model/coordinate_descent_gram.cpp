// Gram columns formed in blocks, or all at once.
#include "model/coordinate_descent_gram.h"

#include <algorithm>
#include <cmath>

#include "linalg/blas_lapack.h"
#include "linalg/plain_loops.h"

// Nothing is computed here. A null entry in column_ marks a column as not yet formed, and column()
// and form() both go by that test.
GramColumns::GramColumns(const double* X, const double* w, uint32_t N, uint32_t P)
    : X_(X), w_(w), N_(N), P_(P), column_(P, nullptr)
{
}

const double* GramColumns::column(uint32_t j)
{
    // A column formed earlier, alone, in a block or with the whole matrix, is returned at no cost;
    // otherwise the dot products below take O(NP).
    if (column_[j]) return column_[j];
    std::unique_ptr<double[]> block(new double[P_]);
    const double* xj = X_ + static_cast<size_t>(j) * N_;
    std::vector<double> weighted;
    // Weighting x_j once up front lets each of the P dot products run on plain columns of X.
    if (w_) {
        weighted.resize(N_);
        for (uint32_t i = 0; i < N_; ++i) weighted[i] = w_[i] * xj[i];
        xj = weighted.data();
    }
    for (uint32_t k = 0; k < P_; ++k) block[k] = dot_n(N_, X_ + static_cast<size_t>(k) * N_, xj);
    // Moving the unique_ptr into blocks_ leaves the array where it is, so this pointer holds even
    // when blocks_ grows.
    column_[j] = block.get();
    blocks_.push_back(std::move(block));
    ++formed_;
    return column_[j];
}

void GramColumns::form(const std::vector<uint32_t>& js)
{
    std::vector<uint32_t> missing;
    for (uint32_t j : js) {
        if (!column_[j]) missing.push_back(j);
    }
    // Duplicates have to go before the count is used: a repeated index would be formed twice and
    // counted twice in formed_.
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    if (missing.empty()) return;
    if (missing.size() == 1) {
        column(missing[0]);
    } else if (3 * (static_cast<uint64_t>(formed_) + missing.size()) > P_) {
        form_all();
    } else {
        form_block(missing);
    }
}

void GramColumns::form_block(const std::vector<uint32_t>& missing)
{
    const uint32_t m = static_cast<uint32_t>(missing.size());
    // The wanted columns of W X, side by side.
    std::vector<double> right(static_cast<size_t>(N_) * m);
    for (uint32_t l = 0; l < m; ++l) {
        const double* xj = X_ + static_cast<size_t>(missing[l]) * N_;
        double* to = right.data() + static_cast<size_t>(l) * N_;
        for (uint32_t i = 0; i < N_; ++i) to[i] = w_ ? w_[i] * xj[i] : xj[i];
    }
    std::unique_ptr<double[]> block(new double[static_cast<size_t>(P_) * m]);
    // The BLAS takes non-const pointers but reads X only.
    rgemm('T', 'N', static_cast<int>(P_), static_cast<int>(m), static_cast<int>(N_), 1.0,
          const_cast<double*>(X_), static_cast<int>(N_), right.data(), static_cast<int>(N_), 0.0,
          block.get(), static_cast<int>(P_));
    // The product is P x m, so wanted column l starts at l * P; one array in blocks_ owns all m
    // columns.
    for (uint32_t l = 0; l < m; ++l) column_[missing[l]] = block.get() + static_cast<size_t>(l) * P_;
    blocks_.push_back(std::move(block));
    formed_ += m;
}

void GramColumns::form_all()
{
    const size_t P = P_;
    std::unique_ptr<double[]> gram(new double[P * P]);
    std::vector<double> weighted;
    const double* left = X_;
    if (w_) {
        // X'WX = (W^(1/2) X)'(W^(1/2) X); a negative weight has no root, so
        // then the product is X'(W X), both triangles.
        bool positive = true;
        // A single negative or NaN weight fails this test and sends the whole matrix to the
        // general product.
        for (uint32_t i = 0; i < N_; ++i) positive = positive && w_[i] >= 0.0;
        weighted.resize(static_cast<size_t>(N_) * P);
        if (!positive) {
            for (size_t j = 0; j < P; ++j)
                for (uint32_t i = 0; i < N_; ++i) weighted[j * N_ + i] = w_[i] * X_[j * N_ + i];
            rgemm('T', 'N', static_cast<int>(P), static_cast<int>(P), static_cast<int>(N_), 1.0,
                  const_cast<double*>(X_), static_cast<int>(N_), weighted.data(),
                  static_cast<int>(N_), 0.0, gram.get(), static_cast<int>(P));
            // Null marks gram as already complete, so the triangle product and the mirroring are
            // skipped.
            left = nullptr;
        } else {
            std::vector<double> root(N_);
            for (uint32_t i = 0; i < N_; ++i) root[i] = std::sqrt(w_[i]);
            for (size_t j = 0; j < P; ++j)
                for (uint32_t i = 0; i < N_; ++i) weighted[j * N_ + i] = root[i] * X_[j * N_ + i];
            left = weighted.data();
        }
    }
    if (left) {
        rsyrk('L', 'T', static_cast<int>(P), static_cast<int>(N_), 1.0, const_cast<double*>(left),
              static_cast<int>(N_), 0.0, gram.get(), static_cast<int>(P));
        // Only the lower triangle has been written. With P = 3, j = 0 and k = 2, gram[6] is copied
        // from gram[2].
        for (size_t j = 0; j < P; ++j)
            for (size_t k = j + 1; k < P; ++k) gram[k * P + j] = gram[j * P + k];
    }
    // The columns formed before are dropped: the whole matrix replaces them.
    blocks_.clear();
    // Every entry is repointed, since those set earlier refer to arrays just freed.
    for (size_t j = 0; j < P; ++j) column_[j] = gram.get() + j * P;
    blocks_.push_back(std::move(gram));
    // Set, not added to, because the matrix includes the columns counted before.
    formed_ = P_;
}
