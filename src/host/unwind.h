#ifndef TARNWICK_HOST_UNWIND_H
#define TARNWICK_HOST_UNWIND_H

// R leaves a call by longjmp: an error, an interrupt, a time limit, a
// restart. A jump through C++ frames would skip the destructors of
// everything alive on them. host_call() runs an R API call so that, when R
// jumps out of it, the jump is held and HostUnwind is thrown instead; the
// entry that catches it calls resume_host_unwind() once everything it owned
// is gone, and R carries on with the very jump it had started, so that the
// condition reaches its handler as what it was (a time limit stays the
// time-limit error, an interrupt an interrupt). Between the throw and the
// resumption no other host_call() may run: one held jump at a time.
//
// HostUnwind does not derive from std::exception: guards that catch the
// standard family must not swallow it.
struct HostUnwind {};

struct SEXPREC;

namespace host_unwind_detail {
SEXPREC* protected_call(SEXPREC* (*fn)(void*), void* data);
template <class Fn>
SEXPREC* trampoline(void* data)
{
    return (*static_cast<Fn*>(data))();
}
}

// Runs fn(), which returns an R value (a SEXP) and must not throw, so that a
// jump out of it unwinds the C++ stack as HostUnwind.
template <class Fn>
SEXPREC* host_call(Fn& fn)
{
    return host_unwind_detail::protected_call(&host_unwind_detail::trampoline<Fn>,
                                              static_cast<void*>(&fn));
}

// Resumes the jump that the last HostUnwind held. Does not return.
[[noreturn]] void resume_host_unwind();

#endif
