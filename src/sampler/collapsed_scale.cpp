// The collapsed draws of tau and sig2; see the header for the likelihood.
#include "sampler/collapsed_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "host/interrupt.h"
#include "linalg/linalg.h"
#include "linalg/tridiagonal.h"
#include "model/gaussian_coefficients.h"
#include "prior/univariate_slice.h"

namespace {

const double kNegInf = -std::numeric_limits<double>::infinity();
// Slice widths on ln tau and ln sig2: of the order of their spread given
// the lambdas on the designs at hand; the stepping out corrects the rest.
const double kLogWidth = 1.0;

// c = Q'c ('T') or Qc ('N') for the reflectors of a tridiagonal kernel.
int apply_reflectors(const PriorKernel& k, char trans, double* c)
{
    std::vector<double> work(k.solve_work);
    return apply_tridiagonal_q('U', trans, k.e.size(), const_cast<double*>(k.Q.data),
                               const_cast<double*>(k.reflector_scales.data()), c, work.data(),
                               k.solve_work);
}

// The reduction of K, formed in k.Q (upper triangle; overwritten by the
// reflectors), and r = Q'y.
int tridiagonal_kernel(PriorKernel& k, const Frame<double>& y)
{
    Block<double>& K = k.Q;
    const int n = static_cast<int>(K.rows);
    k.form = KernelForm::tridiagonal;
    k.e.resize(K.rows, 1, 1);
    k.off.assign(n > 1 ? n - 1 : 1, 0.0);
    k.reflector_scales.assign(n > 1 ? n - 1 : 1, 0.0);
    k.r.resize(K.rows, 1, 1);
    for (int i = 0; i < n; ++i) k.r(i) = y(i);
    if (n == 0) return 0;
    // A NaN or an infinity in K is refused as LAPACK refuses an illegal
    // fourth argument.
    for (size_t i = 0; i < K.size(); ++i)
        if (!std::isfinite(K.data[i])) return -4;
    const int info =
        tridiagonal_reduction('U', K.rows, K.data, k.e.data, k.off.data(), k.reflector_scales.data());
    if (info != 0) return info;
    k.solve_work = tridiagonal_q_work('U', K.rows, K.data, k.reflector_scales.data());
    return apply_reflectors(k, 'T', k.r.data);
}

// logsum + ln(prod) stays ln of the product of the values given: a log per
// hundred-odd orders of magnitude instead of one per value.
inline void add_log(double v, double& prod, double& logsum)
{
    if (v > 1e-100 && v < 1e100) {
        prod *= v;
        if (prod > 1e100 || prod < 1e-100) {
            logsum += std::log(prod);
            prod = 1.0;
        }
    } else {
        logsum += std::log(v);
    }
}

// ln det M + r'M^-1 r for M = sig2 I + t2 T, from M = L D L': the pivots
// d_i and z = L^-1 r, each in one pass, r'M^-1 r = sum z_i^2 / d_i.
double tridiagonal_log_marginal(const PriorKernel& k, double t2, double sig2)
{
    const uint32_t N = k.e.size();
    if (N == 0) return 0.0;
    const double* a = k.e.data;
    const double* b = k.off.data();
    const double* r = k.r.data;
    double pivot = sig2 + t2 * a[0], z = r[0];
    double quad = 0.0, logsum = 0.0, prod = 1.0;
    for (uint32_t i = 0;; ++i) {
        if (!(pivot > 0.0)) return kNegInf;
        const double inv = 1.0 / pivot;
        quad += z * z * inv;
        add_log(pivot, prod, logsum);
        if (i + 1 == N) break;
        const double o = t2 * b[i];
        const double l = o * inv;
        pivot = sig2 + t2 * a[i + 1] - l * o;
        z = r[i + 1] - l * z;
    }
    return -0.5 * (logsum + std::log(prod) + quad);
}

// w = (I + ratio T)^-1 w by the same factorisation.
void tridiagonal_solve(const PriorKernel& k, double ratio, double* w)
{
    const uint32_t N = k.e.size();
    if (N == 0) return;
    std::vector<double> pivot(N), l(N);
    pivot[0] = 1.0 + ratio * k.e(0);
    for (uint32_t i = 0; i + 1 < N; ++i) {
        const double o = ratio * k.off[i];
        l[i] = o / pivot[i];
        pivot[i + 1] = 1.0 + ratio * k.e(i + 1) - l[i] * o;
        w[i + 1] -= l[i] * w[i];
    }
    w[N - 1] /= pivot[N - 1];
    for (uint32_t i = N - 1; i-- > 0;) w[i] = w[i] / pivot[i] - l[i] * w[i + 1];
}

}

int prior_kernel(PriorKernel& k, const Frame<double>& X, const Frame<double>& y,
                 const Frame<double>& lambda, KernelForm form)
{
    const uint32_t N = X.rows, P = X.cols;
    dimcheck(y.size() == N && lambda.size() >= P);
    // K is formed in Q and decomposed there: one N x N matrix, not two.
    k.Q.resize(N, N, 1);
    k.Q.fill(0.0);
    Block<double> s(P, 1, 1);
    for (uint32_t j = 0; j < P; ++j) s(j) = 1.0 / std::sqrt(lambda(j));
    add_scaled_gram(k.Q, X, s);
    // The product and the decomposition each take a while for a large
    // design; the host is asked after each.
    poll_interrupt();
    if (form == KernelForm::tridiagonal) {
        const int info = tridiagonal_kernel(k, y);
        poll_interrupt();
        return info;
    }
    k.form = KernelForm::eigen;
    const int info = symeigen_overwrite(k.Q, k.e);
    poll_interrupt();
    for (uint32_t i = 0; i < N; ++i)
        if (!(k.e(i) > 0.0)) k.e(i) = 0.0;
    k.r.resize(N, 1, 1);
    gemm(k.r, k.Q, y, 'T', 'N', 1.0, 0.0);
    return info;
}

double log_marginal_likelihood(const PriorKernel& k, double tau, double sig2)
{
    const double t2 = tau * tau;
    if (k.form == KernelForm::tridiagonal) return tridiagonal_log_marginal(k, t2, sig2);
    double out = 0.0;
    for (uint32_t i = 0; i < k.e.size(); ++i) {
        const double v = sig2 + t2 * k.e(i);
        out -= 0.5 * (std::log(v) + k.r(i) * k.r(i) / v);
    }
    return out;
}

// On t = ln tau the prior of nu = tau^-alpha gives
// -alpha nu_shape t - nu_rate e^(-alpha t); on s = ln sig2 the inverse
// gamma gives -sig2_shape s - sig2_scale e^(-s).
double sample_tau_collapsed(const PriorKernel& k, double tau, double sig2,
                            const ScalePriors& prior, RNG& r)
{
    auto density = [&](double t) {
        const double x = std::exp(t);
        if (!(x > 0.0) || !std::isfinite(x)) return kNegInf;
        return -prior.alpha * prior.nu_shape * t - prior.nu_rate * std::exp(-prior.alpha * t) +
               log_marginal_likelihood(k, x, sig2);
    };
    return std::exp(slice_update(std::log(tau), density, kLogWidth, r));
}

double sample_sig2_collapsed(const PriorKernel& k, double tau, double sig2,
                             const ScalePriors& prior, RNG& r)
{
    auto density = [&](double s) {
        const double x = std::exp(s);
        if (!(x > 0.0) || !std::isfinite(x)) return kNegInf;
        return -prior.sig2_shape * s - prior.sig2_scale * std::exp(-s) +
               log_marginal_likelihood(k, tau, x);
    };
    return std::exp(slice_update(std::log(sig2), density, kLogWidth, r));
}

void kernel_solve(const PriorKernel& k, double tau, double sig2, Frame<double> w)
{
    const uint32_t N = k.e.size();
    dimcheck(w.size() == N);
    if (k.form == KernelForm::tridiagonal) {
        int info = apply_reflectors(k, 'T', w.data);
        tridiagonal_solve(k, tau * tau / sig2, w.data);
        if (info == 0) info = apply_reflectors(k, 'N', w.data);
        if (info != 0) throw std::runtime_error("the reflectors of the kernel could not be applied");
        return;
    }
    Block<double> c(N, 1, 1);
    gemm(c, k.Q, w, 'T', 'N', 1.0, 0.0);
    const double ratio = tau * tau / sig2;
    for (uint32_t i = 0; i < N; ++i) c(i) /= 1.0 + ratio * k.e(i);
    gemm(w, k.Q, c, 'N', 'N', 1.0, 0.0);
}

Scales collapsed_scale_step(const Frame<double>& X, const Frame<double>& y,
                            const Frame<double>& lambda, Frame<double> beta, Scales s,
                            const ScaleKnown& known, const ScalePriors& prior, RNG& r,
                            int rounds, KernelForm form)
{
    PriorKernel k;
    if (prior_kernel(k, X, y, lambda, form) != 0)
        throw std::runtime_error(form == KernelForm::eigen
                                     ? "the kernel of the collapsed scale step has no eigen-decomposition"
                                     : "the kernel of the collapsed scale step has no tridiagonal form");
    for (int round = 0; round < rounds; ++round) {
        if (!known.tau) s.tau = sample_tau_collapsed(k, s.tau, s.sig2, prior, r);
        if (!known.sig2) s.sig2 = sample_sig2_collapsed(k, s.tau, s.sig2, prior, r);
    }
    gaussian_coefficients_fast(beta, X, y, lambda, s.sig2, s.tau, r,
                               [&](Frame<double> w) { kernel_solve(k, s.tau, s.sig2, w); });
    return s;
}
