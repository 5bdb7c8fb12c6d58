// Test-only entries that exercise the unwinding interrupt poll from the
// host: host_poll_probe polls in a loop while an owned object is alive,
// host_probe_live reports how many such objects are still alive, and
// host_plain_poll_probe polls plainly in a loop that owns nothing, the
// yardstick of the poll's cost. Built into the library for the tests only
// (entry/test_probes.h).
#include <Rinternals.h>

#include "entry/entries.h"
#include "entry/registration.h"
#include "entry/test_probes.h"
#include "host/entry_guard.h"
#include "host/interrupt.h"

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

namespace {
R_NativePrimitiveArgType probe_args[] = {REALSXP};
R_NativePrimitiveArgType live_args[] = {INTSXP};
}

const R_CMethodDef probe_entries[] = {
    {"host_poll_probe", routine(host_poll_probe), 1, probe_args},
    {"host_probe_live", routine(host_probe_live), 1, live_args},
    {"host_plain_poll_probe", routine(host_plain_poll_probe), 1, probe_args}};
const int probe_entry_count = 3;
