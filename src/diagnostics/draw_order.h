#ifndef TARNWICK_DIAGNOSTICS_DRAW_ORDER_H
#define TARNWICK_DIAGNOSTICS_DRAW_ORDER_H

// The pooled draws of a parameter in increasing order, each with its
// position, from which the ranks, the median, the quantiles and the order
// of the distances from the median all follow without a second sort.
#include <cstdint>
#include <vector>

struct OrderedDraw {
    double value;
    uint64_t position;
};

// Sorts x[0..count) (finite values) into `out`, by a radix sort on the
// bits of the doubles; equal values keep the order of their positions.
void order_draws(const double* x, uint64_t count, std::vector<OrderedDraw>& out,
                 std::vector<OrderedDraw>& scratch);

// The p-quantile of sorted values as R's quantile(type = 7) computes it.
double sorted_quantile(const std::vector<OrderedDraw>& sorted, double p);

// The median of sorted values as R's median() computes it.
double sorted_median(const std::vector<OrderedDraw>& sorted);

// The order of |x - centre| over the sorted draws: the draws below the
// centre taken downwards and those at or above it upwards, merged. The
// values of `out` are the distances, computed as fabs(x - centre).
void order_distances(const std::vector<OrderedDraw>& sorted, double centre,
                     std::vector<OrderedDraw>& out);

#endif
