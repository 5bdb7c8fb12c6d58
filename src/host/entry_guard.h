#ifndef TARNWICK_HOST_ENTRY_GUARD_H
#define TARNWICK_HOST_ENTRY_GUARD_H

#include <exception>

#include "host/console.h"
#include "host/unwind.h"

// Runs the body of a C-linkage entry so that no exception reaches the host.
// Standard exceptions are reported as "Error: %s\n"; a jump of the host's
// (an interrupt, a time limit, an error raised in R) is resumed after the
// body's objects have been destroyed.
template <class Body>
void guard_entry(Body&& body)
{
    bool unwinding = false;
    try {
        body();
    } catch (const HostUnwind&) {
        unwinding = true;
    } catch (const std::exception& e) {
        console_printf("Error: %s\n", e.what());
    } catch (...) {
        console_printf("Error: unknown exception.\n");
    }
    if (unwinding) resume_host_unwind();
}

#endif
