#ifndef TARNWICK_ENTRY_TEST_PROBES_H
#define TARNWICK_ENTRY_TEST_PROBES_H

// The .C entries that exist only for the tests, registered with the rest:
// entry/host_probe.cpp defines them in a build for the tests
// (TARNWICK_PROBES=1, src/Makevars), entry/no_probes.cpp an empty table in
// the shipped library.
#include <R_ext/Rdynload.h>

extern const R_CMethodDef probe_entries[];
extern const int probe_entry_count;

#endif
