#ifndef TARNWICK_HOST_INTERRUPT_H
#define TARNWICK_HOST_INTERRUPT_H

// The host leaves an interrupted call by longjmp, which would skip the
// destructors of everything alive on the C++ stack. poll_interrupt() asks
// the host in a protected context instead and, when it wants to stop,
// throws Interrupted so that the stack unwinds normally. Interrupted does
// not derive from std::exception: guards that catch the standard family
// must not swallow it. The entry that catches it calls raise_interrupt()
// once everything it owned is gone.
struct Interrupted {};

void poll_interrupt();

// Hands the interrupt back to the host. Returns only when the host has
// interrupts suspended, in which case it acts on them later.
void raise_interrupt();

// The plain host poll, which may longjmp. Only for loops that own nothing.
void poll_interrupt_plain();

#endif
