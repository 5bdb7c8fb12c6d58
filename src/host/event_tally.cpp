#include "host/event_tally.h"

#include <climits>

namespace {
// The innermost open tally. Everything runs on the host's thread, one
// call at a time.
EventTally* open_tally = nullptr;
}

EventTally::EventTally() : outer_(open_tally) { open_tally = this; }

EventTally::~EventTally() { open_tally = outer_; }

void note_event(SamplerEvent e)
{
    if (!open_tally) return;
    int& n = open_tally->counts_[static_cast<int>(e)];
    if (n < INT_MAX) ++n;
}
