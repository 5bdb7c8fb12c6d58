#ifndef TARNWICK_HOST_POLL_PROBE_H
#define TARNWICK_HOST_POLL_PROBE_H

// The library for the tests (TARNWICK_PROBES, src/Makevars) can arm the
// host polls: the n-th poll after arming raises an R error, or an
// interrupt, from inside that poll, as a time limit or a user interrupt
// would there, or sets an elapsed time limit that has already passed, so
// that R's own check in that poll raises the time-limit error; then the
// probe disarms. A test of what happens when a
// finite piece of work is stopped need not race a clock against it.
// Every poll runs poll_probe() first (host/interrupt.cpp); in the shipped
// library it is empty and the probe does not exist.
enum class ProbeCondition { error, interrupt, time_limit };

#ifdef TARNWICK_PROBES
void poll_probe();
// polls = 0 disarms. The message is that of the error.
void arm_poll_probe(double polls, ProbeCondition condition, const char* message);
// Polls counted since the last arming.
double probed_polls();
#else
inline void poll_probe() {}
#endif

#endif
