#ifndef TARNWICK_HOST_BLAS_THREADS_H
#define TARNWICK_HOST_BLAS_THREADS_H

// The thread count of the BLAS that R is linked with, where that BLAS lets
// a program read and set it while running. OpenBLAS does, through
// openblas_get_num_threads and openblas_set_num_threads, which are looked
// up in the process at run time, so that the library links and runs with
// any BLAS; with one that offers neither, nothing is changed.

// The current count, or 0 when the BLAS does not say.
int blas_threads();

// Sets the count to n (at least 1); false when the BLAS offers no way to.
bool set_blas_threads(int n);

#endif
