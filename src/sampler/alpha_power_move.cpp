// The power move of alpha; see the header. With l_j = ln|beta_j|,
// t = ln tau, c = e^g and primes for the moved values, the bridge prior's
// exponent terms stay fixed, and what changes along the orbit is
//   ln Beta(alpha') + ln p(tau' | alpha') + P (ln alpha' - t' - ln Gamma(1 / alpha'))
//   + ln |J|  - |y - X beta'|^2 / (2 sig2),
// with ln p(tau | alpha) = -nu_shape alpha t - nu_rate e^(-alpha t) + ln alpha - t
// (nu = tau^-alpha ~ Gamma) and ln |J| = P g + sum_j (l'_j - l_j) + t' - t.
// With tau known the pivot is ln tau, t' = t, and the terms of tau go:
// its prior, and its part g of ln |J|, which offsets alpha's -g.
#include "sampler/alpha_power_move.h"

#include <cmath>
#include <limits>
#include <vector>

#include "linalg/linalg.h"
#include "matrix/block.h"
#include "model/univariate_slice.h"

namespace {

const double kNegInf = -std::numeric_limits<double>::infinity();
// Slice width on g: of the order of the moves the data allow on the
// designs at hand (a few per cent of alpha); the stepping out corrects the
// rest.
const double kWidth = 0.05;

struct Orbit {
    const Frame<double>& beta;
    double alpha, tau;
    const Frame<double>& X;
    const Frame<double>& y;
    double sig2, pivot;
    const AlphaTauPrior& prior;
    bool tau_held;              // tau known: the pivot is ln tau, which the move keeps
    std::vector<double> above;  // l_j - pivot, read once
    double sum_log = 0.0;       // sum_j l_j - P t

    Orbit(const Frame<double>& beta_, double alpha_, double tau_, const Frame<double>& X_,
          const Frame<double>& y_, double sig2_, double pivot_, const AlphaTauPrior& prior_,
          bool tau_held_)
        : beta(beta_), alpha(alpha_), tau(tau_), X(X_), y(y_), sig2(sig2_),
          pivot(tau_held_ ? std::log(tau_) : pivot_), prior(prior_), tau_held(tau_held_),
          above(beta_.size())
    {
        for (uint32_t j = 0; j < beta.size(); ++j) {
            const double l = std::log(std::fabs(beta(j)));
            above[j] = l - pivot;
            sum_log += l - std::log(tau);
        }
    }

    // The coefficients at g into out.
    void moved(double g, Frame<double> out) const
    {
        const double c = std::exp(g);
        for (uint32_t j = 0; j < beta.size(); ++j)
            out(j) = std::copysign(std::exp(pivot + c * above[j]), beta(j));
    }

    double log_density(double g, Block<double>& work, Block<double>& fit) const
    {
        const double c = std::exp(g);
        const double a = alpha / c;
        if (!(a > 0.0 && a < 1.0)) return kNegInf;
        const double P = static_cast<double>(beta.size());
        const double t = pivot + c * (std::log(tau) - pivot);
        moved(g, work);
        gemm(fit, X, work, 'N', 'N', 1.0, 0.0);
        double rss = 0.0;
        for (uint32_t i = 0; i < y.size(); ++i) rss += (y(i) - fit(i)) * (y(i) - fit(i));
        const double base = (prior.alpha_a - 1.0) * std::log(a) +
                            (prior.alpha_b - 1.0) * std::log1p(-a) + P * std::log(a) -
                            P * std::lgamma(1.0 / a) + c * sum_log + P * g - rss / (2.0 * sig2);
        // A held tau has no prior, and alpha's Jacobian -g is then not
        // offset by tau's.
        if (tau_held) return base - g;
        return base - prior.nu_shape * a * t - prior.nu_rate * std::exp(-a * t) + std::log(a);
    }
};

}

double log_power_orbit(double g, const Frame<double>& beta, double alpha, double tau,
                       const Frame<double>& X, const Frame<double>& y, double sig2, double pivot,
                       const AlphaTauPrior& prior, bool tau_held)
{
    const Orbit o(beta, alpha, tau, X, y, sig2, pivot, prior, tau_held);
    Block<double> work(beta.size(), 1, 1), fit(y.size(), 1, 1);
    return o.log_density(g, work, fit);
}

AlphaTau alpha_power_move(Frame<double> beta, double alpha, double tau, const Frame<double>& X,
                          const Frame<double>& y, double sig2, double pivot,
                          const AlphaTauPrior& prior, bool tau_held, RNG& r)
{
    dimcheck(X.cols == beta.size() && X.rows == y.size());
    const Orbit o(beta, alpha, tau, X, y, sig2, pivot, prior, tau_held);
    // With a zero coefficient (sum_log = -inf) the orbit is a point.
    if (!std::isfinite(o.sum_log)) return {alpha, tau};
    Block<double> work(beta.size(), 1, 1), fit(y.size(), 1, 1);
    auto density = [&](double g) { return o.log_density(g, work, fit); };
    const double g = slice_update(0.0, density, kWidth, r);
    if (g == 0.0) return {alpha, tau};
    const double c = std::exp(g);
    o.moved(g, work);
    beta.copy(work);
    if (tau_held) return {alpha / c, tau};
    return {alpha / c, std::exp(o.pivot + c * (std::log(tau) - o.pivot))};
}

double power_pivot(const Frame<double>& X, const Frame<double>& y)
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
