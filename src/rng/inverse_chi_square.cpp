// The scaled inverse chi-square variate with one degree of freedom,
// restricted to (0, trunc]: scale / z^2 with z a standard normal above
// 1/sqrt(trunc/scale).
#include <cmath>
#include <limits>

#include "rng/rng.h"

double RNG::rtinvchi2(double scale, double trunc)
{
    const double ratio = trunc / scale;
    // With trunc/scale at most 0 (or NaN) the range (0, trunc] holds no
    // value of scale / z^2, and the tail sampler could never accept.
    if (!(ratio > 0)) return std::numeric_limits<double>::quiet_NaN();
    const double r = 1.0 / std::sqrt(ratio);
    const double z = tnorm(r);
    return scale / (z * z);
}
