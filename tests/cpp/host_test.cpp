// The host seams: console capture, the random stream, the unwinding poll.
#include <gtest/gtest.h>

#include <limits>

#include <R_ext/Random.h>

#include "host/console.h"
#include "host/interrupt.h"
#include "host/poll_probe.h"
#include "host/random_state.h"
#include "r_session.h"

TEST(Host, ConsoleTextReachesTheHostConsole)
{
    take_console();
    console_printf("value %d, %s\n", 3, "text");
    EXPECT_EQ(take_console(), "value 3, text\n");
}

TEST(Host, RandomStateFollowsTheHostSeed)
{
    set_seed(1);
    double u;
    {
        RandomState state;
        u = unif_rand();
    }
    EXPECT_DOUBLE_EQ(u, 0.2655086631420999);
    // The stream was handed back: R continues after the draw made here.
    double next = r_number("runif(1)");
    EXPECT_DOUBLE_EQ(next, r_number("{set.seed(1); runif(2)[2]}"));
}

namespace {
struct Counted {
    int& alive;
    explicit Counted(int& a) : alive(a) { ++alive; }
    ~Counted() { --alive; }
};
}

TEST(Host, PollUnwindsOwnedObjectsWhenTheHostStops)
{
    int alive = 0;
    // R's own time limit, set already passed by the armed poll, so that R's
    // check raises it once the loop is under way.
    arm_poll_probe(50, ProbeCondition::time_limit, "");
    bool caught = false;
    try {
        Counted owned(alive);
        // Polls with no end of their own: only the time limit stops them.
        for (long i = 0; i < std::numeric_limits<long>::max(); ++i) poll_interrupt();
    } catch (const HostUnwind&) {
        caught = true;
    }
    arm_poll_probe(0, ProbeCondition::error, "");
    r_eval("setTimeLimit()");
    EXPECT_TRUE(caught);
    EXPECT_EQ(alive, 0);
    take_console();
}

TEST(Host, PollReturnsWhenNothingIsPending)
{
    EXPECT_NO_THROW(for (int i = 0; i < 1000; ++i) poll_interrupt());
}
