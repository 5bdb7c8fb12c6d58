#ifndef TARNWICK_HOST_INTERRUPT_H
#define TARNWICK_HOST_INTERRUPT_H

#include "host/unwind.h"

// Asks the host whether the call should stop (a user interrupt, a time
// limit). When it should, the host's jump is held and HostUnwind thrown
// (host/unwind.h): the stack unwinds normally, and the entry that catches
// it resumes the jump once everything it owned is gone.
void poll_interrupt();

// Polls once the work counted since the last poll reaches a budget, for
// loops whose passes range from a few operations to hours: a long pass
// polls after itself, cheap ones share a poll. Work is counted in
// arithmetic operations; the budget, 1e5 of them, keeps the polls' share of
// the time below a thousandth while polling every few tens of microseconds.
class PollMeter {
public:
    void add(double work)
    {
        done_ += work;
        if (done_ >= kBudget) {
            done_ = 0.0;
            poll_interrupt();
        }
    }

private:
    static constexpr double kBudget = 1e5;
    double done_ = 0.0;
};

// The plain host poll, which may longjmp. Only for loops that own nothing.
void poll_interrupt_plain();

#endif
