#ifndef TARNWICK_TESTS_FRAME_VALUES_H
#define TARNWICK_TESTS_FRAME_VALUES_H

// The elements of a frame in storage order, for comparing with a list.
#include <cstdint>
#include <vector>

#include "matrix/frame.h"

inline std::vector<double> values(const Frame<double>& f)
{
    std::vector<double> v;
    for (uint32_t i = 0; i < f.size(); ++i) v.push_back(f(i));
    return v;
}

#endif
