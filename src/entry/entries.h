#ifndef TARNWICK_ENTRY_ENTRIES_H
#define TARNWICK_ENTRY_ENTRIES_H

// The C-linkage entries that the host calls through .C. Every argument is
// a pointer into host memory; a scalar is an array of length 1. The .C
// interface passes no lengths: an entry cannot check that an array is as
// long as its counts say, and the caller must make sure of it. The entries
// do check the counts themselves: the regression and EM entries refuse
// negative or missing counts (and counts too large to allocate) with an
// error on the console, before any cast to an unsigned size and without
// writing to their output arrays.
extern "C" {

// Test probes of the polls (entry/host_probe.cpp), built into the library
// only for the tests (TARNWICK_PROBES).
void host_poll_probe(double* iterations);
void host_probe_live(int* live);
void host_plain_poll_probe(double* iterations);
void host_arm_poll(double* polls, int* condition, char** message);

// Gibbs sampler, mixture of triangles. Logical flags are read by their
// first byte.
void bridge_regression(double* beta, double* u, double* omega, double* shape, double* sig2,
                       double* tau, double* alpha, double* y, double* X, double* sig2_shape,
                       double* sig2_scale, double* nu_shape, double* nu_rate, double* alpha_a,
                       double* alpha_b, double* sig2_true, double* tau_true,
                       double* alpha_true, int* P, int* N, int* nsamp, int* burn,
                       double* runtime, bool* ortho, int* niter, bool* use_hmc);

// Gibbs sampler, mixture of normals: the same frame as bridge_regression,
// with lambda in place of u, omega and shape, and no niter or use_hmc.
void bridge_reg_stable(double* beta, double* lambda, double* sig2, double* tau, double* alpha,
                       double* y, double* X, double* sig2_shape, double* sig2_scale,
                       double* nu_shape, double* nu_rate, double* alpha_a, double* alpha_b,
                       double* sig2_true, double* tau_true, double* alpha_true, int* P, int* N,
                       int* nsamp, int* burn, double* runtime, bool* ortho);
// The same with the O(N^2 P) coefficient draw for a general design.
void bridge_reg_stable_fast(double* beta, double* lambda, double* sig2, double* tau,
                            double* alpha, double* y, double* X, double* sig2_shape,
                            double* sig2_scale, double* nu_shape, double* nu_rate,
                            double* alpha_a, double* alpha_b, double* sig2_true,
                            double* tau_true, double* alpha_true, int* P, int* N, int* nsamp,
                            int* burn, double* runtime, bool* ortho);
// The mixing chains of both schemes (sampler/triangle_chains.h,
// sampler/normal_chains.h): the
// arguments of bridge_regression and bridge_reg_stable, the same posterior,
// their own draws.
void bridge_regression_improved(double* beta, double* u, double* omega, double* shape,
                                double* sig2, double* tau, double* alpha, double* y, double* X,
                                double* sig2_shape, double* sig2_scale, double* nu_shape,
                                double* nu_rate, double* alpha_a, double* alpha_b,
                                double* sig2_true, double* tau_true, double* alpha_true, int* P,
                                int* N, int* nsamp, int* burn, double* runtime, bool* ortho,
                                int* niter, bool* use_hmc);
void bridge_reg_stable_improved(double* beta, double* lambda, double* sig2, double* tau,
                                double* alpha, double* y, double* X, double* sig2_shape,
                                double* sig2_scale, double* nu_shape, double* nu_rate,
                                double* alpha_a, double* alpha_b, double* sig2_true,
                                double* tau_true, double* alpha_true, int* P, int* N,
                                int* nsamp, int* burn, double* runtime, bool* ortho);
// Bridge logistic regression by Polya-Gamma augmentation and the mixture
// of normals: y successes of n trials per row; an intercept with a flat
// prior when fit_intercept; the O(N^2 P) coefficient draw when fast. The
// outputs are beta and lambda (P per draw) and intercept, tau and alpha.
void bridge_reg_logistic(double* beta, double* intercept, double* lambda, double* tau,
                         double* alpha, double* y, double* n, double* X, double* nu_shape,
                         double* nu_rate, double* alpha_a, double* alpha_b, double* tau_true,
                         double* alpha_true, int* P, int* N, int* nsamp, int* burn,
                         double* runtime, bool* fit_intercept, bool* fast);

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
// Polya-Gamma PG(b, z) for whole b >= 0.
void rpolya_gamma(double* x, const double* b, const double* z, const int* n);

// Classifies x against the host's special values; turns a zero into NA.
void mytest(int* code, double* x);

// Posterior mode of the coefficients by EM. max_iter: in, the iteration
// limit; out, EM's work count, or -1 after an error.
void bridge_EM(double* beta, double* y, double* X, double* tau, double* alpha, int* P,
               int* N, double* lambda_max, double* tol, int* max_iter, bool* use_cg);

}

#endif
