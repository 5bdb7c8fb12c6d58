#ifndef TARNWICK_PRIOR_UNIVARIATE_SLICE_H
#define TARNWICK_PRIOR_UNIVARIATE_SLICE_H

// One update of a univariate slice sampler with stepping out and shrinkage
// (Neal 2003, Annals of Statistics), for a log density known up to a
// constant. The update leaves that density invariant whatever the width;
// the width only sets the cost (a few evaluations when it is of the order
// of the density's spread). Draws, in order: one exponential for the
// slice level, one uniform for the interval's position, one for the split
// of the step budget, then one uniform per proposal. A start whose log
// density is not finite is returned unchanged after those draws, as is
// the start when the shrinkage runs out of proposals (which needs a
// density that is not finite near its start).
#include <cmath>

#include "rng/rng.h"

template <class LogDensity>
double slice_update(double x0, LogDensity&& log_density, double width, RNG& r)
{
    const int max_steps = 64, max_proposals = 200;
    const double g0 = log_density(x0);
    const double level = g0 - r.expon_rate(1.0);
    double left = x0 - width * r.unif();
    double right = left + width;
    int left_steps = static_cast<int>(max_steps * r.unif());
    int right_steps = max_steps - 1 - left_steps;
    if (!std::isfinite(g0)) return x0;
    while (left_steps-- > 0 && log_density(left) > level) left -= width;
    while (right_steps-- > 0 && log_density(right) > level) right += width;
    for (int n = 0; n < max_proposals; ++n) {
        const double x1 = left + (right - left) * r.unif();
        if (log_density(x1) > level) return x1;
        if (x1 < x0) left = x1;
        else right = x1;
    }
    return x0;
}

#endif
