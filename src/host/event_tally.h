#ifndef TARNWICK_HOST_EVENT_TALLY_H
#define TARNWICK_HOST_EVENT_TALLY_H

// Counts of what the samplers report on the console and answer with a
// fallback (a truncated-normal draw placed at its interval's midpoint), so
// that a .Call entry can return them as data instead of leaving the R
// layer to search the console. Events are counted only while a tally is
// open; an entry opens one for its call, and nothing survives the call.
enum class SamplerEvent { tnorm_out_of_bounds, count };

// Counts e in the open tally, if there is one.
void note_event(SamplerEvent e);

class EventTally {
public:
    EventTally();
    ~EventTally();
    EventTally(const EventTally&) = delete;
    EventTally& operator=(const EventTally&) = delete;

    int count(SamplerEvent e) const { return counts_[static_cast<int>(e)]; }

private:
    friend void note_event(SamplerEvent e);
    int counts_[static_cast<int>(SamplerEvent::count)] = {};
    EventTally* outer_;
};

#endif
