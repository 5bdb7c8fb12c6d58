#ifndef TARNWICK_DIAGNOSTICS_SPLIT_CHAINS_H
#define TARNWICK_DIAGNOSTICS_SPLIT_CHAINS_H

// The draws of one parameter, n per chain, the chains one after the other
// (the layout of an n x chains matrix in R), and their split form: every
// chain cut into its first and last n / 2 draws (the middle draw of an odd
// length left out), so that a chain that drifts shows as halves that
// disagree. Split chain 2k is the first half of chain k, 2k + 1 its second.
#include <cstdint>
#include <vector>

struct ChainDraws {
    const double* x;
    uint64_t n;       // draws per chain
    uint64_t chains;

    uint64_t count() const { return n * chains; }
    uint64_t half() const { return n / 2; }
    uint64_t split_chains() const { return 2 * chains; }
    uint64_t split_count() const { return 2 * chains * half(); }
    // Whether draw i of a chain is in one of its halves.
    bool in_split(uint64_t i) const { return i < half() || i >= n - half(); }
    // The position in the split layout (split chains of length half(),
    // one after the other) of draw `position` of the pooled draws, which
    // must be in a half.
    uint64_t split_position(uint64_t position) const
    {
        const uint64_t chain = position / n, i = position % n;
        return i < half() ? 2 * chain * half() + i : (2 * chain + 1) * half() + (i - (n - half()));
    }
};

// The split position of every pooled draw, or -1 for the middle draw of an
// odd-length chain: computed once for all the parameters of a table.
std::vector<int64_t> split_positions(const ChainDraws& draws);

#endif
