/*
 * Polls R for a pending stop, either through host_call, so that a jump becomes HostUnwind, or
 * directly.
 */
#include "host/interrupt.h"

#include <Rinternals.h>
#include <R_ext/Utils.h>

#include "host/poll_probe.h"

void poll_interrupt()
{
    auto check = []() -> SEXP {
        poll_probe();
        R_CheckUserInterrupt();
        return R_NilValue;
    };
    host_call(check);
}

void poll_interrupt_plain()
{
    poll_probe();
    R_CheckUserInterrupt();
}
