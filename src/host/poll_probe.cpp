// Built into the library for the tests only (host/poll_probe.h).
#include "host/poll_probe.h"

#include <string>

#include <Rinternals.h>
#include <R_ext/GraphicsEngine.h>

namespace {
double remaining = 0;
double counted = 0;
ProbeCondition armed_condition = ProbeCondition::error;
std::string armed_message;
}

void arm_poll_probe(double polls, ProbeCondition condition, const char* message)
{
    remaining = polls;
    counted = 0;
    armed_condition = condition;
    armed_message = message;
}

double probed_polls() { return counted; }

void poll_probe()
{
    ++counted;
    if (remaining <= 0 || --remaining > 0) return;
    if (armed_condition == ProbeCondition::interrupt) {
        // What R's SIGINT handler does: the poll's R_CheckUserInterrupt()
        // then raises the interrupt condition.
        R_interrupts_pending = 1;
        return;
    }
    if (armed_condition == ProbeCondition::time_limit) {
        // setTimeLimit(elapsed = 1e-9, transient = TRUE): the limit has
        // passed by the poll's R_CheckUserInterrupt(), or by the next one.
        SEXP call = PROTECT(Rf_lang4(Rf_install("setTimeLimit"), Rf_ScalarReal(R_PosInf),
                                     Rf_ScalarReal(1e-9), Rf_ScalarLogical(TRUE)));
        Rf_eval(call, R_BaseEnv);
        UNPROTECT(1);
        return;
    }
    // The message lives in a static: nothing is left to destroy on the
    // jump.
    Rf_error("%s", armed_message.c_str());
}
