#ifndef TARNWICK_SAMPLER_PROGRESS_METER_H
#define TARNWICK_SAMPLER_PROGRESS_METER_H

// How far a run has got, told to its caller now and then: never per
// iteration, at most about a hundred times a run, and no sooner than a
// given number of seconds after the last report, so that the reports cost
// nothing that shows however cheap an iteration is. The last iterations
// are always reported, so that a run's reports add up to the iterations it
// ran.
#include <chrono>
#include <cstdint>

// The caller's side: told the iterations run since the last report, and
// whether they were of the sampling phase (else of the burn-in). A report
// may throw (HostUnwind above all): the run then unwinds as from an
// interrupt.
class ProgressReport {
public:
    virtual ~ProgressReport() = default;
    virtual void report(uint64_t iterations, bool sampling) = 0;
    // The least time between two reports.
    virtual double seconds() const = 0;
};

// Counts the iterations of one run of `total` iterations for a report,
// which may be null (nothing is counted then).
class ProgressMeter {
public:
    ProgressMeter(ProgressReport* report, uint64_t total);

    // One more iteration; reports when the throttle allows.
    void tick(bool sampling)
    {
        if (!report_) return;
        ++pending_;
        if (++since_look_ == every_) offer(sampling);
    }
    // Reports the iterations not yet reported when the last report is
    // old enough.
    void offer(bool sampling);
    // Reports every iteration not yet reported, whatever the time.
    void flush(bool sampling);

private:
    using Clock = std::chrono::steady_clock;

    ProgressReport* report_;
    uint64_t every_;
    uint64_t pending_ = 0;     // iterations not yet reported
    uint64_t since_look_ = 0;  // iterations since the clock was last read
    Clock::time_point last_;
};

#endif
