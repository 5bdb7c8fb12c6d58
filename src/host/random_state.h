#ifndef TARNWICK_HOST_RANDOM_STATE_H
#define TARNWICK_HOST_RANDOM_STATE_H

// Holds the host's random stream for the lifetime of the object: fetched on
// construction, handed back on destruction, also when an exception unwinds.
class RandomState {
public:
    RandomState();
    ~RandomState();
    RandomState(const RandomState&) = delete;
    RandomState& operator=(const RandomState&) = delete;
};

#endif
