// The starting coefficients of a chain.
#include <cmath>
#include <cstdint>

#include "model/bridge_regression.h"

void BridgeRegression::starting_coefficients(B& beta)
{
    least_squares(beta);
    for (uint32_t j = 0; j < beta.size(); ++j)
        if (beta(j) != 0.0) return;
    // X'X could not be solved (N < P, or collinear columns): the shortest
    // b with X'X b = X'y instead, sum_i tV(i, .)' a_i / d_i^2 over the
    // singular values that are not zero to working precision. Zeros would
    // put the chain where a global scale drawn from them is tiny, and the
    // triangle boxes then grow by a small factor per iteration only.
    if (d.size() == 0 || !(d(0) > 0.0)) return;
    const double floor = d(0) * 1e-12;
    for (uint32_t i = 0; i < P && i < d.size(); ++i) {
        if (!(d(i) > floor)) break;
        const double w = a(i) / (d(i) * d(i));
        for (uint32_t j = 0; j < P; ++j) beta(j) += tV(i, j) * w;
    }
}
