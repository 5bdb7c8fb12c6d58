#ifndef TARNWICK_LINALG_TRIDIAGONAL_H
#define TARNWICK_LINALG_TRIDIAGONAL_H

// The Householder reduction of a symmetric matrix to tridiagonal form,
// A = Q T Q', and products with its Q, through LAPACK (dsytrd, dormtr).
// Enough for quadratic forms and determinants of A + shifts without an
// eigen-decomposition; Q is kept as its reflectors and never formed.
#include <cstdint>

// Reduces the symmetric n x n a (its triangle uplo, 'U' or 'L', read) in
// place: d (n) and e (max(n - 1, 1)) receive the diagonal and the
// off-diagonal of T, a and tau (max(n - 1, 1)) the reflectors. Returns
// LAPACK's status.
int32_t tridiagonal_reduction(char uplo, uint32_t n, double* a, double* d, double* e,
                              double* tau);

// The workspace, in doubles, that apply_tridiagonal_q needs for the
// reflectors of a reduction of order n.
int tridiagonal_q_work(char uplo, uint32_t n, double* a, double* tau);

// c <- Q'c (trans 'T') or Qc ('N') for one vector c of n elements, with
// work of at least tridiagonal_q_work() doubles. Returns LAPACK's status;
// for n < 2 Q is the identity and c stays.
int32_t apply_tridiagonal_q(char uplo, char trans, uint32_t n, double* a, double* tau,
                            double* c, double* work, int lwork);

#endif
