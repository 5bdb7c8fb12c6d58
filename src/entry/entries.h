#ifndef TARNWICK_ENTRY_ENTRIES_H
#define TARNWICK_ENTRY_ENTRIES_H

// The C-linkage entries that the host calls through .C. Every argument is
// a pointer into host memory; a scalar is an array of length 1.
extern "C" {

void host_poll_probe(double* iterations);
void host_probe_live(int* live);

// Vectors of variates: x[i] drawn from element i of each parameter array.
void rtexpon_rate_left(double* x, const double* left, const double* rate, const int* n);
void rtexpon_rate_both(double* x, const double* left, const double* right, const double* rate, const int* n);
void rtexpon_rate(double* x, const double* left, const double* right, const double* rate, const int* n);
void rtnorm_left(double* x, const double* left, const double* mu, const double* sd, const int* n);
void rtnorm_both(double* x, const double* left, const double* right, const double* mu, const double* sd,
                 const int* n);
void rtnorm(double* x, const double* left, const double* right, const double* mu, const double* sd,
            const int* n);
void rrtgamma_rate(double* x, const double* shape, const double* rate, const double* right, const int* n);
// Beside the C++ function of the same name, which takes h first and V0 last.
void retstable_LD(double* x, const double* alpha, const double* V0, const double* h, const int* n);

// Classifies x against the host's special values; turns a zero into NA.
void mytest(int* code, double* x);

}

#endif
