#include "host/unwind.h"

#include <csetjmp>

#include <Rinternals.h>

namespace {

// One continuation for every protected call, kept for the life of the
// library; R fills it anew on each jump.
SEXP continuation = nullptr;

void jump_back(void* buffer, Rboolean jump)
{
    if (jump) std::longjmp(*static_cast<std::jmp_buf*>(buffer), 1);
}

}

SEXPREC* host_unwind_detail::protected_call(SEXPREC* (*fn)(void*), void* data)
{
    if (continuation == nullptr) {
        continuation = R_MakeUnwindCont();
        R_PreserveObject(continuation);
    }
    std::jmp_buf buffer;
    if (setjmp(buffer)) throw HostUnwind{};
    return R_UnwindProtect(fn, data, jump_back, &buffer, continuation);
}

void resume_host_unwind() { R_ContinueUnwind(continuation); }
