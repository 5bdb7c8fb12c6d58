// A run's progress reports: throttled (never per iteration, at most about a
// hundred a run), adding up to the iterations it ran, phase by phase,
// leaving the draws as they are, and a report that unwinds ends the run
// as an interrupt does.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "host/random_state.h"
#include "host/unwind.h"
#include "matrix/block.h"
#include "r_session.h"
#include "random_data.h"
#include "sampler/normal_chains.h"
#include "sampler/progress_meter.h"

namespace {

using B = Block<double>;

// Keeps every report; optionally unwinds at the n-th.
class Recorder : public ProgressReport {
public:
    // The index counts from zero, and the default of -1 equals no size, so by default nothing is
    // thrown.
    explicit Recorder(double seconds, int unwind_at = -1) : seconds_(seconds), unwind_at_(unwind_at)
    {
    }
    void report(uint64_t iterations, bool sampling) override
    {
        // The test comes before the push: with unwind_at 2 the third call throws and two entries
        // stay.
        if (static_cast<int>(reports.size()) == unwind_at_) throw HostUnwind{};
        reports.push_back({iterations, sampling});
    }
    double seconds() const override { return seconds_; }
    uint64_t total(bool sampling) const
    {
        uint64_t n = 0;
        for (const auto& r : reports)
            if (r.sampling == sampling) n += r.iterations;
        return n;
    }
    struct Entry {
        uint64_t iterations;
        bool sampling;
    };
    std::vector<Entry> reports;

private:
    double seconds_;
    int unwind_at_;
};

}

TEST(ProgressMeter, ReportsAreThrottledAndAddUpToTheIterations)
{
    struct Case {
        uint64_t total;
        double seconds;
        size_t most;  // reports at most, the last one included
    };
    const double never = std::numeric_limits<double>::infinity();
    // With 95 ticks, reports of at least 10 leave room for nine and a shorter last one, hence 10;
    // 7 ticks reach no full report, hence 1. An infinite interval leaves only the closing report.
    for (const Case c : {Case{0, 0.0, 0}, Case{7, 0.0, 1}, Case{95, 0.0, 10}, Case{12345, 0.0, 101},
                         Case{1000000, 0.0, 101}, Case{1000000, never, 1}}) {
        Recorder rec(c.seconds);
        ProgressMeter meter(&rec, c.total);
        for (uint64_t i = 0; i < c.total; ++i) meter.tick(true);
        // Ticks still unreported come out here; without it the sum checked below could fall short.
        meter.flush(true);
        EXPECT_EQ(rec.total(true), c.total) << c.total;
        EXPECT_LE(rec.reports.size(), c.most) << c.total;
        // The lower bound rejects a meter that stays under the limit merely by reporting once at
        // the end.
        if (c.total >= 100 && c.seconds == 0.0) {
            EXPECT_GE(rec.reports.size(), 9u) << c.total;
        }
        // Writing k + 1 < size() skips the last report, which may be short, and avoids the
        // unsigned wrap of size() - 1 when there are none.
        for (size_t k = 0; k + 1 < rec.reports.size(); ++k)
            EXPECT_GE(rec.reports[k].iterations, 10u) << c.total;
    }
    // A null report must be accepted by every call; there is nothing to check but that they
    // return.
    ProgressMeter silent(nullptr, 100);
    for (int i = 0; i < 100; ++i) silent.tick(false);
    silent.offer(false);
    silent.flush(false);
}

namespace {

struct SmallRun {
    B X, y, beta, lambda, sig2, tau, alpha;
    explicit SmallRun(uint32_t nsamp)
        : X(20, 3, 1), y(20, 1, 1), beta(3, 1, nsamp), lambda(3, 1, nsamp), sig2(1, 1, nsamp),
          tau(1, 1, nsamp), alpha(1, 1, nsamp)
    {
        // Fixed seeds give each SmallRun identical data, with true coefficients 1, 0 and -1 plus
        // noise.
        const std::vector<double> x = normal_values(60, 3), e = normal_values(20, 4);
        for (uint32_t k = 0; k < 60; ++k) X.data[k] = x[k];
        for (uint32_t i = 0; i < 20; ++i) y(i) = X(i, 0) - X(i, 2) + e[i];
    }
    void run(uint32_t burn, const GibbsControl& control)
    {
        const GibbsParameters par{2, 1, 2, 2, 1, 1, 0, 0, 0};
        // Reseeding here starts each run at the same point of the stream, which makes two runs
        // comparable; it has to precede the RandomState that holds the stream.
        set_seed(5);
        RandomState state;
        bridge_regression_stable_improved(beta, lambda, sig2, tau, alpha, y, X, par, burn, false,
                                          control);
    }
};

}

TEST(ProgressMeter, AChainReportsEveryIterationItRanAndDrawsTheSame)
{
    const uint32_t nsamp = 40, burn = 30;
    for (uint32_t thin : {1u, 3u}) {
        SmallRun plain(nsamp), watched(nsamp);
        GibbsControl control;
        control.thin = thin;
        plain.run(burn, control);
        Recorder rec(0.0);
        control.progress = &rec;
        watched.run(burn, control);
        take_console();
        // The normal mixture runs burn + 1 iterations before its first draw.
        EXPECT_EQ(rec.total(false), burn + 1u);
        // From the first of 40 draws to the last there are 39 gaps of thin iterations: 39 for thin
        // 1, 117 for thin 3.
        EXPECT_EQ(rec.total(true), uint64_t(nsamp - 1) * thin);
        // Stops here when empty, since front() and back() need an element.
        ASSERT_FALSE(rec.reports.empty());
        EXPECT_FALSE(rec.reports.front().sampling);
        EXPECT_TRUE(rec.reports.back().sampling);
        // Equality is exact: a report that consumed even one random number would shift the later
        // draws.
        for (uint32_t k = 0; k < 3 * nsamp; ++k) ASSERT_EQ(plain.beta.data[k], watched.beta.data[k]);
        for (uint32_t k = 0; k < nsamp; ++k) {
            ASSERT_EQ(plain.tau.data[k], watched.tau.data[k]);
            ASSERT_EQ(plain.alpha.data[k], watched.alpha.data[k]);
        }
    }
}

TEST(ProgressMeter, AReportThatUnwindsEndsTheRunAsAnInterrupt)
{
    SmallRun run(200);
    Recorder rec(0.0, 2);
    GibbsControl control;
    std::string error;
    control.error = &error;
    control.progress = &rec;
    // The unwind must pass through the sampler to its caller, unlike an ordinary error, which the
    // sampler prints before returning normally.
    EXPECT_THROW(run.run(300, control), HostUnwind);
    const std::string console = take_console();
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(console.find("Aborting"), std::string::npos) << console;
    // Once two entries are kept each further call throws, so 2 shows that the run got as far as
    // the third report.
    EXPECT_EQ(rec.reports.size(), 2u);
}
