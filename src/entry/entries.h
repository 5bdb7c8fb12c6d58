#ifndef TARNWICK_ENTRY_ENTRIES_H
#define TARNWICK_ENTRY_ENTRIES_H

// The C-linkage entries that the host calls through .C. Every argument is
// a pointer into host memory; a scalar is an array of length 1.
extern "C" {

void host_poll_probe(double* iterations);
void host_probe_live(int* live);

// Posterior mode of the coefficients by EM. max_iter: in, the iteration
// limit; out, EM's work count, or -1 after an error.
void bridge_EM(double* beta, double* y, double* X, double* tau, double* alpha, int* P,
               int* N, double* lambda_max, double* tol, int* max_iter, bool* use_cg);

}

#endif
