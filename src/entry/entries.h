#ifndef TARNWICK_ENTRY_ENTRIES_H
#define TARNWICK_ENTRY_ENTRIES_H

// The C-linkage entries that the host calls through .C. Every argument is
// a pointer into host memory; a scalar is an array of length 1.
extern "C" {

void host_poll_probe(double* iterations);
void host_probe_live(int* live);

}

#endif
