#include "host/interrupt.h"

#include <Rinternals.h>
#include <R_ext/Utils.h>
#include <Rinterface.h>

namespace {
void check_interrupt(void*) { R_CheckUserInterrupt(); }
}

void poll_interrupt()
{
    if (R_ToplevelExec(check_interrupt, nullptr) == FALSE) throw Interrupted{};
}

void raise_interrupt() { Rf_onintr(); }

void poll_interrupt_plain() { R_CheckUserInterrupt(); }
