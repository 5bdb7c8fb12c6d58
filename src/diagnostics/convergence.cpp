#include "diagnostics/convergence.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/effective_sample_size.h"
#include "diagnostics/split_rhat.h"

ConvergenceDiagnostics::ConvergenceDiagnostics(uint64_t n, uint64_t chains)
    : n_(n), chains_(chains),
      scores_(new NormalScores(2 * chains * (n / 2))),
      split_(2 * chains * (n / 2))
{
    where_ = split_positions(ChainDraws{nullptr, n, chains});
}

double ConvergenceDiagnostics::tail_ess(const ChainDraws& draws, double p)
{
    const double q = sorted_quantile(ordered_, p);
    for (uint64_t k = 0; k < draws.count(); ++k) {
        if (where_[k] >= 0) split_[where_[k]] = draws.x[k] <= q;
    }
    return effective_sample_size(split_.data(), draws.split_chains(), draws.half());
}

Convergence ConvergenceDiagnostics::operator()(const double* x)
{
    const ChainDraws draws{x, n_, chains_};
    Convergence out{NAN, NAN, NAN};
    const uint64_t count = draws.count();
    if (count == 0) return out;
    for (uint64_t k = 0; k < count; ++k) {
        if (!std::isfinite(x[k])) return out;
    }
    order_draws(x, count, ordered_, scratch_);
    if (ordered_.front().value == ordered_.back().value) return out;
    const uint64_t m = draws.split_chains(), h = draws.half();

    split_rank_scores(where_, ordered_, *scores_, split_.data());
    const double rhat_bulk = potential_scale_reduction(split_.data(), m, h);
    out.ess_bulk = effective_sample_size(split_.data(), m, h);

    order_distances(ordered_, sorted_median(ordered_), distances_);
    split_rank_scores(where_, distances_, *scores_, split_.data());
    const double rhat_tail = potential_scale_reduction(split_.data(), m, h);
    out.rhat = std::isnan(rhat_bulk) || std::isnan(rhat_tail) ? NAN : std::max(rhat_bulk, rhat_tail);

    // Draws that differ by less than the machine epsilon count as constant
    // for the tail, as in the reference implementation.
    if (ordered_.back().value - ordered_.front().value >= 2.220446049250313e-16) {
        const double low = tail_ess(draws, 0.05), high = tail_ess(draws, 0.95);
        out.ess_tail = std::isnan(low) || std::isnan(high) ? NAN : std::min(low, high);
    }
    return out;
}
