#include "sampler/progress_meter.h"

#include <algorithm>

namespace {
// Reports a run makes at most, besides the last.
constexpr uint64_t kReports = 100;
// Iterations between two looks at the clock, at the least.
constexpr uint64_t kLeastEvery = 10;
}

ProgressMeter::ProgressMeter(ProgressReport* report, uint64_t total)
    : report_(report),
      every_(std::max(kLeastEvery, (total + kReports - 1) / kReports)),
      last_(Clock::now())
{
}

void ProgressMeter::offer(bool sampling)
{
    if (!report_) return;
    since_look_ = 0;
    if (std::chrono::duration<double>(Clock::now() - last_).count() >= report_->seconds())
        flush(sampling);
}

void ProgressMeter::flush(bool sampling)
{
    if (!report_ || pending_ == 0) return;
    const uint64_t n = pending_;
    pending_ = 0;
    last_ = Clock::now();
    report_->report(n, sampling);
}
