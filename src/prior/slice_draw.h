#ifndef TARNWICK_PRIOR_SLICE_DRAW_H
#define TARNWICK_PRIOR_SLICE_DRAW_H

// The slice variable of the triangle mixture with its mixing variable
// integrated out: u on (0, 1) with density proportional to
//   exp(-L) (1 + alpha L),  L = (c / (1 - u))^alpha,  c = |beta| / tau >= 0,
// for 0 < alpha < 1. The density decreases in u, so exact rejection works
// from its value at u = 0; each branch accepts at least half of its
// proposals. When `tries` is given it receives the number of proposals.
// c = 0 gives a uniform u; a negative, infinite or NaN c gives NaN.
#include "rng/rng.h"

double slice_draw_marg(double c, double alpha, RNG& r, int* tries = nullptr);

#endif
