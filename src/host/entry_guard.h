#ifndef TARNWICK_HOST_ENTRY_GUARD_H
#define TARNWICK_HOST_ENTRY_GUARD_H

#include <exception>

#include "host/console.h"
#include "host/interrupt.h"

// Runs the body of a C-linkage entry so that no exception reaches the host.
// Standard exceptions are reported as "Error: %s\n"; an interrupt is handed
// back to the host after the body's objects have been destroyed.
template <class Body>
void guard_entry(Body&& body)
{
    bool interrupted = false;
    try {
        body();
    } catch (const Interrupted&) {
        interrupted = true;
    } catch (const std::exception& e) {
        console_printf("Error: %s\n", e.what());
    } catch (...) {
        console_printf("Error: unknown exception.\n");
    }
    if (interrupted) raise_interrupt();
}

#endif
