/*
 * Gives C++ callers one entry to each Fortran routine, so that they pass scalars by value and
 * never meet the hidden character lengths. A symmetric eigenproblem can go through three calls in
 * order: rsytrd reduces the matrix to the tridiagonal d and e, rstevr decomposes that, and rormtr
 * turns the vectors back. An info of 0 means success, -i an illegal argument i, and a positive
 * value a numerical failure.
 */
#ifndef TARNWICK_LINALG_BLAS_LAPACK_H
#define TARNWICK_LINALG_BLAS_LAPACK_H

// Plain-value wrappers over the double-precision BLAS and LAPACK routines:
// each copies its scalar arguments into locals and passes the routine
// pointers to them, in the routine's own argument order. They test,
// allocate and print nothing; LAPACK status comes back through info.

void rsyevd(char jobz, char uplo, int n, double* a, int lda, double* w, double* work,
            int lwork, int* iwork, int liwork, int* info);
void rgesvd(char jobu, char jobvt, int m, int n, double* a, int lda, double* s, double* u,
            int ldu, double* vt, int ldvt, double* work, int lwork, int* info);
void rgesdd(char jobz, int m, int n, double* a, int lda, double* s, double* u, int ldu,
            double* vt, int ldvt, double* work, int lwork, int* iwork, int* info);
void raxpy(int n, double alpha, double* x, int incx, double* y, int incy);
double rdot(int n, double* x, int incx, double* y, int incy);
// m and n describe a as stored, not op(a): for a 3 x 2 matrix and trans 'T', x has 3 elements and
// y has 2.
void rgemv(char trans, int m, int n, double alpha, double* a, int lda, double* x, int incx,
           double beta, double* y, int incy);
void rgemm(char transa, char transb, int m, int n, int k, double alpha, double* a, int lda,
           double* b, int ldb, double beta, double* c, int ldc);
// Like rsyrk, this updates just the uplo triangle of c; a caller that wants the full matrix must
// mirror it.
void rsyr2k(char uplo, char trans, int n, int k, double alpha, double* a, int lda, double* b,
            int ldb, double beta, double* c, int ldc);
void rtrmm(char side, char uplo, char transa, char diag, int m, int n, double alpha, double* a,
           int lda, double* b, int ldb);
// The solution replaces b. There is no info argument, so a zero on the diagonal of a goes
// unreported.
void rtrsm(char side, char uplo, char transa, char diag, int m, int n, double alpha, double* a,
           int lda, double* b, int ldb);
void rsyrk(char uplo, char trans, int n, int k, double alpha, double* a, int lda, double beta,
           double* c, int ldc);
void rgesv(int n, int nrhs, double* a, int lda, int* ipiv, double* b, int ldb, int& info);
void rposv(char uplo, int n, int nrhs, double* a, int lda, double* b, int ldb, int& info);
void rpotrf(char uplo, int n, double* a, int lda, int& info);
void rsytrd(char uplo, int n, double* a, int lda, double* d, double* e, double* tau,
            double* work, int lwork, int* info);
void rormtr(char side, char uplo, char trans, int m, int n, double* a, int lda, double* tau,
            double* c, int ldc, double* work, int lwork, int* info);
void rstevr(char jobz, char range, int n, double* d, double* e, double vl, double vu, int il,
            int iu, double abstol, int* m, double* w, double* z, int ldz, int* isuppz,
            double* work, int lwork, int* iwork, int liwork, int* info);

#endif
