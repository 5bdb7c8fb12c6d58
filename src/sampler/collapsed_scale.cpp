// The collapsed draws of tau and sig2; see the header for the likelihood.
#include "sampler/collapsed_scale.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "host/interrupt.h"
#include "linalg/linalg.h"
#include "model/gaussian_coefficients.h"
#include "prior/univariate_slice.h"

namespace {

const double kNegInf = -std::numeric_limits<double>::infinity();
// Slice widths on ln tau and ln sig2: of the order of their spread given
// the lambdas on the designs at hand; the stepping out corrects the rest.
const double kLogWidth = 1.0;

}

int prior_kernel(PriorKernel& k, const Frame<double>& X, const Frame<double>& y,
                 const Frame<double>& lambda)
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
    Block<double> c(N, 1, 1);
    gemm(c, k.Q, w, 'T', 'N', 1.0, 0.0);
    const double ratio = tau * tau / sig2;
    for (uint32_t i = 0; i < N; ++i) c(i) /= 1.0 + ratio * k.e(i);
    gemm(w, k.Q, c, 'N', 'N', 1.0, 0.0);
}

Scales collapsed_scale_step(const Frame<double>& X, const Frame<double>& y,
                            const Frame<double>& lambda, Frame<double> beta, Scales s,
                            const ScaleKnown& known, const ScalePriors& prior, RNG& r,
                            int rounds)
{
    PriorKernel k;
    if (prior_kernel(k, X, y, lambda) != 0)
        throw std::runtime_error("the kernel of the collapsed scale step has no eigen-decomposition");
    for (int round = 0; round < rounds; ++round) {
        if (!known.tau) s.tau = sample_tau_collapsed(k, s.tau, s.sig2, prior, r);
        if (!known.sig2) s.sig2 = sample_sig2_collapsed(k, s.tau, s.sig2, prior, r);
    }
    gaussian_coefficients_fast(beta, X, y, lambda, s.sig2, s.tau, r,
                               [&](Frame<double> w) { kernel_solve(k, s.tau, s.sig2, w); });
    return s;
}
