// The quantile move of alpha; see the header. With l_j = ln|beta_j|,
// t = ln tau and primes for the moved values, the target is
//   ln Beta(alpha) + [ln p(tau | alpha)] + P (ln alpha - t - ln Gamma(1 / alpha))
//   - sum_j W_j - |y - X beta|^2 / (2 sig2),
// ln p(tau | alpha) = nu_shape ln nu - nu_rate nu + ln alpha - t, nu = e^(-alpha t)
// (nu ~ Gamma; absent when tau is known), and the Jacobian of the map is
// the product of d|beta'_j| / d|beta_j|, d tau' / d tau and d alpha' / d alpha.
#include "sampler/alpha_quantile_move.h"

#include <cmath>
#include <limits>

#include "linalg/linalg.h"
#include "matrix/block.h"

namespace {

const double kNegInf = -std::numeric_limits<double>::infinity();

// The Wilson-Hilferty map of W from shape k to shape k2 and the log of its
// derivative; false where the image is not positive.
struct ScoreMap {
    double k, k2;

    bool operator()(double W, double& W2, double& log_slope) const
    {
        const double root = std::cbrt(W / k);
        const double z = (root - 1.0 + 1.0 / (9.0 * k)) * 3.0 * std::sqrt(k);
        const double base = 1.0 - 1.0 / (9.0 * k2) + z / (3.0 * std::sqrt(k2));
        if (!(base > 0.0)) return false;
        W2 = k2 * base * base * base;
        // dW2/dW = sqrt(k2 / k) base^2 (W / k)^(-2/3)
        log_slope = 0.5 * std::log(k2 / k) + 2.0 * std::log(base) - 2.0 * std::log(root);
        return W2 > 0.0 && std::isfinite(W2);
    }
};

double log_target(double alpha, double t, double sum_W, double rss, double P, double sig2,
                  const AlphaTauPrior& prior, bool tau_held)
{
    double out = (prior.alpha_a - 1.0) * std::log(alpha) + (prior.alpha_b - 1.0) * std::log1p(-alpha) +
                 P * (std::log(alpha) - t - std::lgamma(1.0 / alpha)) - sum_W - rss / (2.0 * sig2);
    if (!tau_held) {
        const double log_nu = -alpha * t;
        out += prior.nu_shape * log_nu - prior.nu_rate * std::exp(log_nu) + std::log(alpha) - t;
    }
    return out;
}

double residual_ss(const Frame<double>& X, const Frame<double>& y, const Frame<double>& beta,
                   Block<double>& fit)
{
    gemm(fit, X, beta, 'N', 'N', 1.0, 0.0);
    double rss = 0.0;
    for (uint32_t i = 0; i < y.size(); ++i) rss += (y(i) - fit(i)) * (y(i) - fit(i));
    return rss;
}

// The ratio with the residual sum of squares of beta given, and that of
// the moved coefficients returned in rss2, so that a run of proposals makes
// one product X beta' each.
double ratio_given_rss(double eps, const Frame<double>& beta, double alpha, double tau,
                       const Frame<double>& X, const Frame<double>& y, double sig2, double pivot,
                       const AlphaTauPrior& prior, bool tau_held, double rss, Frame<double> moved,
                       AlphaTau& out, double& rss2)
{
    const double alpha2 = alpha * std::exp(eps);
    if (!(alpha2 > 0.0 && alpha2 < 1.0)) return kNegInf;
    const ScoreMap map{1.0 / alpha, 1.0 / alpha2};
    const double t = std::log(tau);
    double log_jacobian = eps;  // d alpha' / d alpha
    double t2 = t;
    if (!tau_held) {
        // A coefficient of magnitude e^pivot keeps it.
        const double Wm = std::exp(alpha * (pivot - t));
        double Wm2 = 0.0, slope = 0.0;
        if (!map(Wm, Wm2, slope)) return kNegInf;
        t2 = pivot - std::log(Wm2) / alpha2;
        // d t' / d t = (alpha / alpha') Wm f'(Wm) / Wm'
        log_jacobian += (t2 - t) + std::log(alpha / alpha2) + std::log(Wm) + slope - std::log(Wm2);
    }
    const double P = static_cast<double>(beta.size());
    double sum_W = 0.0, sum_W2 = 0.0;
    for (uint32_t j = 0; j < beta.size(); ++j) {
        const double l = std::log(std::fabs(beta(j)));
        const double W = std::exp(alpha * (l - t));
        double W2 = 0.0, slope = 0.0;
        if (!map(W, W2, slope)) return kNegInf;
        const double l2 = t2 + std::log(W2) / alpha2;
        moved(j) = std::copysign(std::exp(l2), beta(j));
        if (!(std::fabs(moved(j)) > 0.0) || !std::isfinite(moved(j))) return kNegInf;
        // d|beta'| / d|beta| = (|beta'| / |beta|) (alpha / alpha') W f'(W) / W'
        log_jacobian += (l2 - l) + std::log(alpha / alpha2) + std::log(W) + slope - std::log(W2);
        sum_W += W;
        sum_W2 += W2;
    }
    Block<double> fit(y.size(), 1, 1);
    rss2 = residual_ss(X, y, moved, fit);
    out = {alpha2, std::exp(t2)};
    return log_target(alpha2, t2, sum_W2, rss2, P, sig2, prior, tau_held) -
           log_target(alpha, t, sum_W, rss, P, sig2, prior, tau_held) + log_jacobian;
}

}

double quantile_move_ratio(double eps, const Frame<double>& beta, double alpha, double tau,
                           const Frame<double>& X, const Frame<double>& y, double sig2,
                           double pivot, const AlphaTauPrior& prior, bool tau_held,
                           Frame<double> moved, AlphaTau& out)
{
    dimcheck(X.cols == beta.size() && X.rows == y.size() && moved.size() == beta.size());
    Block<double> fit(y.size(), 1, 1);
    double rss2 = 0.0;
    return ratio_given_rss(eps, beta, alpha, tau, X, y, sig2, pivot, prior, tau_held,
                           residual_ss(X, y, beta, fit), moved, out, rss2);
}

AlphaTau alpha_quantile_move(Frame<double> beta, double alpha, double tau,
                             const Frame<double>& X, const Frame<double>& y, double sig2,
                             double pivot, const AlphaTauPrior& prior, bool tau_held,
                             int proposals, double step, RNG& r)
{
    if (!(tau > 0.0) || !std::isfinite(tau)) return {alpha, tau};
    for (uint32_t j = 0; j < beta.size(); ++j)
        if (!(std::fabs(beta(j)) > 0.0)) return {alpha, tau};
    dimcheck(X.cols == beta.size() && X.rows == y.size());
    Block<double> moved(beta.size(), 1, 1), fit(y.size(), 1, 1);
    AlphaTau state{alpha, tau};
    double rss = residual_ss(X, y, beta, fit);
    for (int k = 0; k < proposals; ++k) {
        const double eps = r.norm(0.0, step);
        AlphaTau next{};
        double rss2 = 0.0;
        const double log_ratio = ratio_given_rss(eps, beta, state.alpha, state.tau, X, y, sig2,
                                                 pivot, prior, tau_held, rss, moved, next, rss2);
        if (std::log(r.unif()) < log_ratio) {
            beta.copy(moved);
            state = next;
            rss = rss2;
        }
    }
    return state;
}

double quantile_pivot(const Frame<double>& X, const Frame<double>& y)
{
    dimcheck(X.rows == y.size());
    double best = 0.0;
    for (uint32_t j = 0; j < X.cols; ++j) {
        double xy = 0.0, xx = 0.0;
        for (uint32_t i = 0; i < X.rows; ++i) {
            const double x = X.data[static_cast<size_t>(j) * X.rows + i];
            xy += x * y(i);
            xx += x * x;
        }
        if (xx > 0.0 && std::fabs(xy) / xx > best) best = std::fabs(xy) / xx;
    }
    return best > 0.0 ? std::log(best) : 0.0;
}
