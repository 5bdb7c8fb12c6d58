#ifndef TARNWICK_ENTRY_REGISTRATION_H
#define TARNWICK_ENTRY_REGISTRATION_H

#include <R_ext/Rdynload.h>

// Registers every entry of the library with the host, with its argument
// types.
void register_entries(DllInfo* dll);

// An entry as the one generic function pointer type that the host stores
// every entry as; the detour through void (*)() is the conversion that says
// so.
template <class Function>
DL_FUNC routine(Function* function)
{
    return reinterpret_cast<DL_FUNC>(reinterpret_cast<void (*)()>(function));
}

#endif
