#ifndef TARNWICK_ENTRY_VARIATE_FRAME_H
#define TARNWICK_ENTRY_VARIATE_FRAME_H

#include "host/entry_guard.h"
#include "host/interrupt.h"
#include "host/random_state.h"
#include "rng/rng.h"

// The frame of every variate entry: seize the host's random stream, fill
// x[0 .. n-1] with element(rng, i), polling the host before each element,
// and hand the stream back. The count is read again before each element.
// The per-element poll is the plain one: nothing here owns memory, and the
// plain poll costs nothing beside a variate, while the protected one would
// double the cost of the cheapest entry. The samplers' own polls unwind.
template <class Element>
void variate_frame(double* x, const int* n, Element element)
{
    guard_entry([&] {
        RandomState state;
        RNG rng;
        for (int i = 0; i < n[0]; ++i) {
            poll_interrupt_plain();
            x[i] = element(rng, i);
        }
    });
}

#endif
