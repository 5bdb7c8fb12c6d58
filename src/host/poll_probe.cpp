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
    // The message lives in a static: nothing is left to destroy on the
    // jump.
    Rf_error("%s", armed_message.c_str());
}
