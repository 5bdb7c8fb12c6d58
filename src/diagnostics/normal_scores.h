#ifndef TARNWICK_DIAGNOSTICS_NORMAL_SCORES_H
#define TARNWICK_DIAGNOSTICS_NORMAL_SCORES_H

// Rank normalisation: the normal score qnorm((r - 3/8) / (S + 1/4)) of a
// rank r among S values (Blom's offset). The scores of whole ranks are
// computed once for S and shared by every parameter with S draws; the
// half-integer ranks of ties are computed when they occur.
#include <cstdint>
#include <vector>

#include "diagnostics/draw_order.h"
#include "diagnostics/split_chains.h"

class NormalScores {
public:
    // Scores of the ranks 1..S.
    explicit NormalScores(uint64_t S);
    // The score of the whole rank r, 1 <= r <= S.
    double whole(uint64_t r) const { return whole_[r - 1]; }
    double operator()(double rank) const;

private:
    uint64_t S_;
    std::vector<double> whole_;
};

// Writes the normal score of the rank of every draw that is in a half of
// its chain into z, at its split position (`where`, from split_positions()).
// `ordered` holds all the pooled draws in increasing order of their values;
// the ranks are those among the draws in the halves, ties given their
// average rank.
void split_rank_scores(const std::vector<int64_t>& where, const std::vector<OrderedDraw>& ordered,
                       const NormalScores& scores, double* z);

#endif
