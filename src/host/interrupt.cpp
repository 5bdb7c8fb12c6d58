#include "host/interrupt.h"

#include <Rinternals.h>
#include <R_ext/Utils.h>

void poll_interrupt()
{
    auto check = []() -> SEXP {
        R_CheckUserInterrupt();
        return R_NilValue;
    };
    host_call(check);
}

void poll_interrupt_plain() { R_CheckUserInterrupt(); }
