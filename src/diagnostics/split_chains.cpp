/*
 * Tabulates split_position() over the pooled draws: with n = 5, draw 2 gets -1.
 */
#include "diagnostics/split_chains.h"

std::vector<int64_t> split_positions(const ChainDraws& draws)
{
    std::vector<int64_t> where(draws.count());
    for (uint64_t k = 0; k < draws.count(); ++k)
        where[k] = draws.in_split(k % draws.n) ? int64_t(draws.split_position(k)) : -1;
    return where;
}
