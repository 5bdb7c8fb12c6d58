/*
 * Hands each call on to one Fortran routine in R's BLAS or LAPACK. Fortran takes arguments by
 * address, so scalars go as the addresses of the wrapper's own parameters, while arrays are read
 * and overwritten in place. Matrices are column-major, the leading dimension being the step from
 * one column to the next. Nothing is kept between calls, so workspace sizing and operand tests
 * rest with the caller.
 */
#include "linalg/blas_lapack.h"

// R's declarations of the Fortran routines; with USE_FC_LEN_T (set by the
// build) every character argument carries its hidden length, FCONE.
#include <R_ext/BLAS.h>
#include <R_ext/Lapack.h>

// With lwork or liwork at -1, dsyevd only reports the workspace sizes, in work[0] and iwork[0];
// symeigen_overwrite makes that call first and then the real one.
void rsyevd(char jobz, char uplo, int n, double* a, int lda, double* w, double* work,
            int lwork, int* iwork, int liwork, int* info)
{
    // FCONE supplies its own comma, hence none after info; there must be one for each character
    // argument, here two.
    F77_CALL(dsyevd)(&jobz, &uplo, &n, a, &lda, w, work, &lwork, iwork, &liwork, info
                     FCONE FCONE);
}

void rgesvd(char jobu, char jobvt, int m, int n, double* a, int lda, double* s, double* u,
            int ldu, double* vt, int ldvt, double* work, int lwork, int* info)
{
    F77_CALL(dgesvd)(&jobu, &jobvt, &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, work, &lwork, info
                     FCONE FCONE);
}

// iwork needs 8 * min(m, n) integers, so 24 for a 5 x 3 matrix.
void rgesdd(char jobz, int m, int n, double* a, int lda, double* s, double* u, int ldu,
            double* vt, int ldvt, double* work, int lwork, int* iwork, int* info)
{
    F77_CALL(dgesdd)(&jobz, &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, work, &lwork, iwork, info
                     FCONE);
}

void raxpy(int n, double alpha, double* x, int incx, double* y, int incy)
{
    F77_CALL(daxpy)(&n, &alpha, x, &incx, y, &incy);
}

double rdot(int n, double* x, int incx, double* y, int incy)
{
    return F77_CALL(ddot)(&n, x, &incx, y, &incy);
}

void rgemv(char trans, int m, int n, double alpha, double* a, int lda, double* x, int incx,
           double beta, double* y, int incy)
{
    F77_CALL(dgemv)(&trans, &m, &n, &alpha, a, &lda, x, &incx, &beta, y, &incy FCONE);
}

// With beta zero the old content of c is not read, so even a NaN there does no harm.
void rgemm(char transa, char transb, int m, int n, int k, double alpha, double* a, int lda,
           double* b, int ldb, double beta, double* c, int ldc)
{
    F77_CALL(dgemm)(&transa, &transb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc
                    FCONE FCONE);
}

void rsyr2k(char uplo, char trans, int n, int k, double alpha, double* a, int lda, double* b,
            int ldb, double beta, double* c, int ldc)
{
    F77_CALL(dsyr2k)(&uplo, &trans, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc
                     FCONE FCONE);
}

void rtrmm(char side, char uplo, char transa, char diag, int m, int n, double alpha, double* a,
           int lda, double* b, int ldb)
{
    F77_CALL(dtrmm)(&side, &uplo, &transa, &diag, &m, &n, &alpha, a, &lda, b, &ldb
                    FCONE FCONE FCONE FCONE);
}

void rtrsm(char side, char uplo, char transa, char diag, int m, int n, double alpha, double* a,
           int lda, double* b, int ldb)
{
    F77_CALL(dtrsm)(&side, &uplo, &transa, &diag, &m, &n, &alpha, a, &lda, b, &ldb
                    FCONE FCONE FCONE FCONE);
}

void rsyrk(char uplo, char trans, int n, int k, double alpha, double* a, int lda, double beta,
           double* c, int ldc)
{
    F77_CALL(dsyrk)(&uplo, &trans, &n, &k, &alpha, a, &lda, &beta, c, &ldc FCONE FCONE);
}

// An info of 2 means that the second pivot is exactly zero: a holds the factors, but b has not
// been solved.
void rgesv(int n, int nrhs, double* a, int lda, int* ipiv, double* b, int ldb, int& info)
{
    F77_CALL(dgesv)(&n, &nrhs, a, &lda, ipiv, b, &ldb, &info);
}

void rposv(char uplo, int n, int nrhs, double* a, int lda, double* b, int ldb, int& info)
{
    F77_CALL(dposv)(&uplo, &n, &nrhs, a, &lda, b, &ldb, &info FCONE);
}

void rpotrf(char uplo, int n, double* a, int lda, int& info)
{
    F77_CALL(dpotrf)(&uplo, &n, a, &lda, &info FCONE);
}

void rsytrd(char uplo, int n, double* a, int lda, double* d, double* e, double* tau,
            double* work, int lwork, int* info)
{
    F77_CALL(dsytrd)(&uplo, &n, a, &lda, d, e, tau, work, &lwork, info FCONE);
}

// Q has order m for side 'L' and n for side 'R'; a and tau must be as rsytrd left them, with the
// same uplo.
void rormtr(char side, char uplo, char trans, int m, int n, double* a, int lda, double* tau,
            double* c, int ldc, double* work, int lwork, int* info)
{
    F77_CALL(dormtr)(&side, &uplo, &trans, &m, &n, a, &lda, tau, c, &ldc, work, &lwork, info
                     FCONE FCONE FCONE);
}

// d and e may be changed, so a caller that needs them again must keep copies. vl and vu count only
// for range 'V', il and iu (from 1) only for 'I'; m returns the number of eigenvalues found.
void rstevr(char jobz, char range, int n, double* d, double* e, double vl, double vu, int il,
            int iu, double abstol, int* m, double* w, double* z, int ldz, int* isuppz,
            double* work, int lwork, int* iwork, int liwork, int* info)
{
    F77_CALL(dstevr)(&jobz, &range, &n, d, e, &vl, &vu, &il, &iu, &abstol, m, w, z, &ldz,
                     isuppz, work, &lwork, iwork, &liwork, info FCONE FCONE);
}
