/*
 * Ranks one parameter's pooled draws with a single sort, derives split R-hat and both effective
 * sample sizes from it, and spreads many parameters over threads. Within one object the steps
 * share split_, which is filled afresh after an effective_sample_size() call before it is read
 * again, since that call centres the chains in place. Threads claim parameters through a shared
 * counter, and each writes only the result it claimed.
 */
#include "diagnostics/convergence.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

#include "diagnostics/effective_sample_size.h"
#include "diagnostics/split_rhat.h"

ConvergenceDiagnostics::ConvergenceDiagnostics(uint64_t n, uint64_t chains,
                                               std::shared_ptr<const NormalScores> scores)
    : n_(n), chains_(chains), scores_(std::move(scores)),
      split_(2 * chains * (n / 2))
{
    // The positions depend on the layout alone, so no draws are needed yet.
    where_ = split_positions(ChainDraws{nullptr, n, chains});
}

double ConvergenceDiagnostics::tail_ess(const ChainDraws& draws, double p)
{
    // The quantile is taken over all the pooled draws, including the middle draws of odd-length
    // chains that the indicators below leave out.
    const double q = sorted_quantile(ordered_, p);
    for (uint64_t k = 0; k < draws.count(); ++k) {
        if (where_[k] >= 0) split_[where_[k]] = draws.x[k] <= q;
    }
    return effective_sample_size(split_.data(), draws.split_chains(), draws.half(), kept_);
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
    // R-hat has to come before the ESS, whose centring would remove the differences between chains
    // that R-hat measures.
    const double rhat_bulk = potential_scale_reduction(split_.data(), m, h);
    out.ess_bulk = effective_sample_size(split_.data(), m, h, kept_);

    order_distances(ordered_, sorted_median(ordered_), distances_);
    split_rank_scores(where_, distances_, *scores_, split_.data());
    const double rhat_tail = potential_scale_reduction(split_.data(), m, h);
    // std::max(a, NAN) returns a, so a NaN tail form would go unnoticed without the explicit test.
    out.rhat = std::isnan(rhat_bulk) || std::isnan(rhat_tail) ? NAN : std::max(rhat_bulk, rhat_tail);

    // Draws that differ by less than the machine epsilon count as constant
    // for the tail, as in the reference implementation.
    if (ordered_.back().value - ordered_.front().value >= 2.220446049250313e-16) {
        const double low = tail_ess(draws, 0.05), high = tail_ess(draws, 0.95);
        out.ess_tail = std::isnan(low) || std::isnan(high) ? NAN : std::min(low, high);
    }
    return out;
}

void convergence_of_parameters(const std::vector<const double*>& draws, uint64_t n,
                               uint64_t chains, unsigned threads, Convergence* out,
                               const std::function<void()>& poll)
{
    // The scores are computed here, on the calling thread: the host's
    // quantile function is only ever called by it, except for ties.
    const auto scores = std::make_shared<const NormalScores>(2 * chains * (n / 2));
    std::atomic<uint64_t> next{0};
    std::atomic<bool> stop{false};
    auto take = [&](ConvergenceDiagnostics& diagnose, bool polls) {
        for (;;) {
            // The atomic increment hands each index to one thread; stop is looked at only between
            // parameters.
            const uint64_t j = next++;
            if (j >= draws.size() || stop) return;
            out[j] = diagnose(draws[j]);
            if (polls) poll();
        }
    };
    std::vector<std::exception_ptr> failures(threads);
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) {
        // A thread that cannot be had leaves its share to the others.
        try {
            // t is captured by value because the loop changes it while the helper runs. An
            // exception leaving a thread's function would end the process, so it is stored in that
            // thread's own slot.
            helpers.emplace_back([&, t] {
            try {
                ConvergenceDiagnostics diagnose(n, chains, scores);
                take(diagnose, false);
            } catch (...) {
                failures[t] = std::current_exception();
                stop = true;
            }
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    // Caught here so that the helpers are joined first: they refer to this function's locals, and
    // destroying a joinable std::thread terminates the program.
    try {
        ConvergenceDiagnostics diagnose(n, chains, scores);
        take(diagnose, true);
    } catch (...) {
        failures[0] = std::current_exception();
        stop = true;
    }
    for (std::thread& helper : helpers) helper.join();
    // Slot 0 is looked at first, so a failure of the calling thread, poll() included, wins over
    // those of the helpers.
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}
