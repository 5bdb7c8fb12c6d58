#ifndef TARNWICK_RNG_REJECTION_COUNT_H
#define TARNWICK_RNG_REJECTION_COUNT_H

#include <climits>

#include "host/console.h"
#include "host/interrupt.h"

// The try counter of a rejection loop that runs until it accepts. It starts
// at 1 for the first try. After every rejection the host is polled when the
// count is a multiple of 1000 (the samplers run inside drivers that own
// memory, hence the unwinding poll), the count goes up, and once it exceeds
// the limit the loop's progress message is printed with the new count.
class RejectionCount {
public:
    RejectionCount(int limit, const char* message) : limit_(limit), message_(message) {}

    void rejected()
    {
        if (count_ % 1000 == 0) poll_interrupt();
        if (count_ < INT_MAX) ++count_;
        if (count_ > limit_) console_printf(message_, count_);
    }

private:
    int count_ = 1;
    int limit_;
    const char* message_;
};

#endif
