#ifndef TARNWICK_TESTS_SEEDED_H
#define TARNWICK_TESTS_SEEDED_H

// Runs draw(r) with the host's stream seeded by set.seed(seed) and held
// for the call, as an entry holds it.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/random_state.h"
#include "r_session.h"
#include "rng/rng.h"

template <typename Draw>
void seeded(int seed, Draw&& draw)
{
    set_seed(seed);
    RandomState state;
    RNG r;
    draw(r);
}

// True when nothing was drawn since set_seed(seed): the host continues with
// the first variate of that seed.
inline bool stream_untouched(int seed)
{
    const double next = r_number("runif(1)");
    return next == r_number("{set.seed(" + std::to_string(seed) + "); runif(1)}");
}

// A draw whose parameters would leave a rejection loop that never accepts.
struct HopelessDraw {
    const char* name;
    std::function<double(RNG&)> draw;
};

// Each case returns NaN, prints nothing and draws nothing.
inline void expect_nan_without_drawing(const std::vector<HopelessDraw>& cases, int seed)
{
    for (const HopelessDraw& c : cases) {
        take_console();
        double x = 0;
        seeded(seed, [&](RNG& r) { x = c.draw(r); });
        EXPECT_TRUE(std::isnan(x)) << c.name << " gave " << x;
        EXPECT_EQ(take_console(), "") << c.name;
        EXPECT_TRUE(stream_untouched(seed)) << c.name;
    }
}

#endif
