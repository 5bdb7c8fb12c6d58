/*
 * Turns the ranks of sorted draws into normal quantiles. The constructor tabulates the whole
 * ranks, and split_rank_scores() walks the sorted draws in runs of equal values. Untied draws read
 * the table directly, while ties go through operator(), which computes a quantile when their
 * average rank is not whole.
 */
#include "diagnostics/normal_scores.h"

#include <Rmath.h>

namespace {

double normal_score(double rank, uint64_t S)
{
    const double c = 3.0 / 8.0;
    return Rf_qnorm5((rank - c) / (double(S) - 2 * c + 1), 0.0, 1.0, 1, 0);
}

}

NormalScores::NormalScores(uint64_t S) : S_(S), whole_(S)
{
    for (uint64_t r = 0; r < S; ++r) whole_[r] = normal_score(double(r + 1), S);
}

double NormalScores::operator()(double rank) const
{
    const uint64_t whole = uint64_t(rank);
    if (double(whole) == rank && whole >= 1 && whole <= S_) return whole_[whole - 1];
    return normal_score(rank, S_);
}

void split_rank_scores(const std::vector<int64_t>& where, const std::vector<OrderedDraw>& ordered,
                       const NormalScores& scores, double* z)
{
    const uint64_t count = ordered.size();
    uint64_t rank = 0;  // ranks given so far among the draws in the halves
    for (uint64_t k = 0; k < count;) {
        // the run of ties ordered[k..end)
        if (k + 1 == count || ordered[k + 1].value != ordered[k].value) {
            // no tie: the common case
            const int64_t to = where[ordered[k].position];
            // A draw outside the halves uses up no rank, so the ranks stay contiguous from 1.
            if (to >= 0) z[to] = scores.whole(++rank);
            ++k;
            continue;
        }
        uint64_t end = k + 1;
        while (end < count && ordered[end].value == ordered[k].value) ++end;
        uint64_t kept = 0;
        for (uint64_t j = k; j < end; ++j) kept += where[ordered[j].position] >= 0;
        // With rank = 3, two kept ties share 3 + 3 / 2 = 4.5, and three share 3 + 4 / 2 = 5, which
        // the table holds.
        if (kept > 0) {
            // ranks rank + 1 .. rank + kept, averaged
            const double score = scores(double(rank) + (double(kept) + 1) / 2);
            for (uint64_t j = k; j < end; ++j) {
                const int64_t to = where[ordered[j].position];
                if (to >= 0) z[to] = score;
            }
        }
        rank += kept;
        k = end;
    }
}
