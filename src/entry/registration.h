#ifndef TARNWICK_ENTRY_REGISTRATION_H
#define TARNWICK_ENTRY_REGISTRATION_H

#include <R_ext/Rdynload.h>

// Registers every entry of the library with the host, with its argument
// types.
void register_entries(DllInfo* dll);

#endif
