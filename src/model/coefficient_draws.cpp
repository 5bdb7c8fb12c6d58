// The coefficient draws of the mixture-of-triangles scheme: the normal
// linear model restricted to the box |beta_j| < b_j, drawn by Gibbs sweeps of
// univariate truncated normals, in rotated coordinates z = tV beta (whose
// unconstrained components are independent), in square-root coordinates
// z = RA beta, or coordinate by coordinate in beta itself.
#include <cmath>
#include <exception>

#include "host/console.h"
#include "host/interrupt.h"
#include "linalg/blas_lapack.h"
#include "linalg/linalg.h"
#include "model/bridge_regression.h"
#include "prior/triangle_mixture.h"
#include "rng/rng.h"

namespace {
const double kLargest = 1.7976931348623157e308;

// One rotated sweep on beta with the model's a, tV, d and P, after testing
// that none of the operands is empty.
void rotated_sweep(BridgeRegression& m, const Frame<double>& beta, const Frame<double>& bounds,
                   double sig2, RNG& r)
{
    idxcheck(bounds.size() != 0);
    idxcheck(m.d.size() != 0);
    idxcheck(m.tV.size() != 0);
    dimcheck(m.tV.rows == m.P && m.tV.cols == m.P);
    idxcheck(m.a.size() != 0);
    idxcheck(beta.size() != 0);
    int P = static_cast<int>(m.P);
    BridgeRegression::rtnorm_gibbs(beta.data, m.a.data, m.tV.data, m.d.data, bounds.data, &sig2,
                                   &P, r);
}
}

void BridgeRegression::rtnorm_gibbs(double* beta, double* a, double* tV, double* d,
                                    double* bounds, double* sig2, int* P_, RNG& r)
{
    const uint32_t n = *P_ > 0 ? static_cast<uint32_t>(*P_) : 0;
    const double sigma = std::sqrt(*sig2);
    F beta_v(beta, n, 1, 1);
    F tV_v(tV, n, n, 1);
    B z;
    matprod(z, tV_v, beta_v, 'N');

    // w = tV'z, the coefficients of the current z. Coefficient j is
    // sum_k tV(k, j) z_k; the part of it that z_i does not supply is
    // w_j - tV(i, j) z_i. After each redraw of z_i, w follows by one axpy
    // with row i of tV, so a sweep costs O(P^2).
    B w(n, 1, 1);
    gemm(w, tV_v, z, 'T', 'N', 1.0, 0.0);
    double* zp = z.data;
    double* wp = w.data;

    for (uint32_t i = 0; i < n; ++i) {
        const double* row = tV + i;  // tV(i, j) = row[j * n]
        const double zi = zp[i];
        double L = -kLargest, R = kLargest;
        for (uint32_t j = 0; j < n; ++j) {
            const double c = row[static_cast<size_t>(j) * n];
            const double v = wp[j] - c * zi;
            const double b = bounds[j];
            const double ac = std::fabs(c);
            double lo, hi;
            if (c > 0) {
                lo = -(v + b) / ac;
                hi = (b - v) / ac;
            } else {
                // With c = 0 these are infinite of the right sign when |v| < b.
                lo = (v - b) / ac;
                hi = (v + b) / ac;
            }
            L = L > lo ? L : lo;
            R = R < hi ? R : hi;
        }
        const double znew = d[i] > 1e-16 ? r.tnorm(L, R, a[i] / (d[i] * d[i]), sigma / d[i])
                                         : r.flat(L, R);
        zp[i] = znew;
        raxpy(static_cast<int>(n), znew - zi, const_cast<double*>(row), static_cast<int>(n), wp,
              1);
    }

    gemm(beta_v, tV_v, z, 'T', 'N', 1.0, 0.0);
}

void BridgeRegression::rtnorm_gibbs_wrapper(F beta, double sig2, F bounds, RNG& r)
{
    rotated_sweep(*this, beta, bounds, sig2, r);
}

void BridgeRegression::sample_beta(F beta, const F& beta_prev, const F& u, const F& omega,
                                   double sig2, double tau, double alpha, RNG& r, int niter,
                                   bool)
{
    B b(P, 1, 1);
    bridge_prior::box_bounds(b, u, omega, tau, alpha);
    beta.copy(beta_prev);
    const int n = niter >= 0 ? niter : 0;
    PollMeter meter;
    for (int k = 0; k <= n; ++k) {
        rotated_sweep(*this, beta, b, sig2, r);
        meter.add(double(P) * (P + 8));
    }
}

void BridgeRegression::sample_beta_ortho(F beta, const F& beta_prev, const F& u,
                                         const F& omega, double sig2, double tau, double alpha,
                                         RNG& r, int niter)
{
    if (offdiag.size() == 0) build_offdiag();
    const uint32_t others = P > 0 ? P - 1 : 0;
    B t(others, 1, 1);
    B s(1, 1, 1);
    B bounds(P, 1, 1);
    bridge_prior::box_bounds(bounds, u, omega, tau, alpha);
    beta.copy(beta_prev);
    if (niter < 0) return;

    PollMeter meter;
    for (int sweep = 0; sweep <= niter; ++sweep) {
        // Every coordinate but j, in increasing order.
        B idx("N", others);
        for (uint32_t j = 0; j < P; ++j) {
            s(0) = 0.0;
            // A single coefficient has no other coefficients to condition on.
            if (P > 1) {
                gather(t, beta, idx);
                idxcheck(j < offdiag.mats);
                gemm(s, offdiag[j], t, 'N', 'N', 1.0, 0.0);  // sum_{k != j} XX(j, k) beta_k
            }
            const double b = bounds(j);
            if (XX(j, j) == 0.0) {
                // A column of zeros: the data say nothing about beta_j, and
                // the normal below would be 0/0. Its conditional is flat on
                // the box.
                beta(j) = r.flat(-b, b);
            } else {
                const double m = (Xy(j) - s(0)) / XX(j, j);
                const double sd = std::sqrt(sig2 / XX(j, j));
                beta(j) = r.tnorm(-b, b, m, sd);
            }
            if (std::fabs(beta(j)) > b)
                console_printf("b(j) problem: b(j): %g, beta(j): %g\n", b, beta(j));
            if (j + 1 < P) idx(j) = j;
        }
        meter.add(double(P) * (P + 8));
    }
}

void BridgeRegression::rtnorm_gibbs(F beta, F bhat_, F, double sig2, F bounds, RNG& r)
{
    square_roots();
    B Fm(P, P, 1);
    B mu, z;
    matprod(mu, RA, bhat_, 'N');
    matprod(z, RA, beta, 'N');
    const double sigma = std::sqrt(sig2);
    B idx("N", P > 0 ? P - 1 : 0);

    for (uint32_t p = 0; p < P; ++p) {
        B Lv(P, 1, 1), Rv(P, 1, 1);
        for (uint32_t j = 0; j < P; ++j) {
            // The part of beta_j = sum_k RAi(j, k) z_k that z_p does not supply.
            if (P != 1)
                for (uint32_t e = 0; e < idx.size(); ++e) {
                    uint32_t k = static_cast<uint32_t>(idx(e));
                    Fm(j, p) += RAi(j, k) * z(k);
                }
            const double c = RAi(j, p);
            const double ac = std::fabs(c);
            if (c > 0) {
                Lv(j) = (-bounds(j) - Fm(j, p)) / ac;
                Rv(j) = (bounds(j) - Fm(j, p)) / ac;
            } else {
                Lv(j) = (Fm(j, p) - bounds(j)) / ac;
                Rv(j) = (Fm(j, p) + bounds(j)) / ac;
            }
        }
        double left = Lv(0), right = Rv(0);
        for (uint32_t j = 1; j < P; ++j) {
            if (Lv(j) > left) left = Lv(j);
            if (Rv(j) < right) right = Rv(j);
        }
        try {
            z(p) = r.tnorm(left, right, mu(p), sigma);
        } catch (const std::exception&) {
            console_printf("left: %g, right: %g, z[i]: %g\n", left, right,
                           p < z.size() ? z.data[p] : 0.0);
            throw std::exception();
        }
        if (p + 1 < P) idx(p) = p;
    }

    gemm(beta, RAi, z, 'N', 'N', 1.0, 0.0);
}
