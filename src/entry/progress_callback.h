#ifndef TARNWICK_ENTRY_PROGRESS_CALLBACK_H
#define TARNWICK_ENTRY_PROGRESS_CALLBACK_H

// A chain's progress reports as calls of an R function, f(iterations,
// sampling): the iterations run since the last call (a double) and whether
// they were of the sampling phase (a logical). The function runs through
// r_call(), so that an error or an interrupt inside it unwinds the chain
// as HostUnwind and reaches the caller as what it was; and with the
// chain's random stream set aside, so that whatever the function does
// with R's generator, the chain's draws are those of a run without it.
#include <Rinternals.h>

#include "sampler/progress_meter.h"

class ProgressCallback : public ProgressReport {
public:
    // fn: an R function (kept alive by the caller for the run); seconds:
    // the least time between two calls.
    ProgressCallback(SEXP fn, double seconds);
    void report(uint64_t iterations, bool sampling) override;
    double seconds() const override { return seconds_; }

private:
    SEXP fn_;
    double seconds_;
};

#endif
