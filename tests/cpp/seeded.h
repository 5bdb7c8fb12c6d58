#ifndef TARNWICK_TESTS_SEEDED_H
#define TARNWICK_TESTS_SEEDED_H

// Runs draw(r) with the host's stream seeded by set.seed(seed) and held
// for the call, as an entry holds it.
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

#endif
