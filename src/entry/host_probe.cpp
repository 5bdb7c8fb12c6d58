// Test-only entries that exercise the unwinding interrupt poll from the
// host: host_poll_probe polls in a loop while an owned object is alive,
// host_probe_live reports how many such objects are still alive, and
// host_plain_poll_probe polls plainly in a loop that owns nothing, the
// yardstick of the poll's cost; host_arm_poll arms the polls of every loop
// of the library to raise an error or an interrupt at the n-th poll from
// now (host/poll_probe.h) and reports the polls counted since the last
// arming. Built into the library for the tests only (entry/test_probes.h).
#include <Rinternals.h>

#include "entry/entries.h"
#include "entry/registration.h"
#include "entry/test_probes.h"
#include "host/entry_guard.h"
#include "host/interrupt.h"
#include "host/poll_probe.h"

namespace {
int live_probes = 0;

struct ProbeObject {
    ProbeObject() { ++live_probes; }
    ~ProbeObject() { --live_probes; }
    ProbeObject(const ProbeObject&) = delete;
    ProbeObject& operator=(const ProbeObject&) = delete;
};
}

extern "C" void host_poll_probe(double* iterations)
{
    guard_entry([&] {
        ProbeObject owned;
        for (double i = 0; i < iterations[0]; ++i) poll_interrupt();
    });
}

extern "C" void host_probe_live(int* live) { live[0] = live_probes; }

extern "C" void host_plain_poll_probe(double* iterations)
{
    for (double i = 0; i < iterations[0]; ++i) poll_interrupt_plain();
}

// polls[0]: the poll to stop at (0 disarms); on return, the polls counted
// since the last arming. condition[0]: 0 an error with the message, 1 an
// interrupt, 2 an elapsed time limit that has passed.
extern "C" void host_arm_poll(double* polls, int* condition, char** message)
{
    const double counted = probed_polls();
    const ProbeCondition armed = condition[0] == 1   ? ProbeCondition::interrupt
                                 : condition[0] == 2 ? ProbeCondition::time_limit
                                                     : ProbeCondition::error;
    arm_poll_probe(polls[0], armed, message[0]);
    polls[0] = counted;
}

namespace {
R_NativePrimitiveArgType probe_args[] = {REALSXP};
R_NativePrimitiveArgType live_args[] = {INTSXP};
R_NativePrimitiveArgType arm_args[] = {REALSXP, INTSXP, STRSXP};
}

const R_CMethodDef probe_entries[] = {
    {"host_poll_probe", routine(host_poll_probe), 1, probe_args},
    {"host_probe_live", routine(host_probe_live), 1, live_args},
    {"host_plain_poll_probe", routine(host_plain_poll_probe), 1, probe_args},
    {"host_arm_poll", routine(host_arm_poll), 3, arm_args}};
const int probe_entry_count = 4;
