// The transport move of (alpha, tau); see the header. With t = ln tau, the
// small coefficients beta_j = e^t u_j and the large ones fixed, the target
// on (ln alpha, t, W_small, beta_large) is, up to a constant,
//   ln Beta(alpha) + ln alpha + L (ln alpha - ln Gamma(1 / alpha)) [+ ln alpha]
//   + g(t),  g(t) = -B t - D e^(-alpha t) - (q e^2t - 2 m e^t) / (2 sig2),
// with L large coefficients, B = L [+ alpha nu_shape], D = S [+ nu_rate],
// S = sum_large |beta_j|^alpha, q = |X u|^2 and m = r'X u for the residual
// r = y - X beta_large (terms in brackets only when tau is sampled); the
// prior of the small coefficients in W and the Jacobian of their transport
// cancel.
#include "sampler/alpha_transport_move.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "linalg/linalg.h"
#include "rng/gamma_tail_map.h"

namespace {

const double kNegInf = -std::numeric_limits<double>::infinity();
const double kInf = std::numeric_limits<double>::infinity();

// The conditional of t given alpha and the small coefficients' u.
struct TauConditional {
    double alpha, B, D, q, m, sig2;

    double value(double t) const
    {
        const double e = std::exp(t);
        return -B * t - D * std::exp(-alpha * t) - (q * e * e - 2.0 * m * e) / (2.0 * sig2);
    }
    double slope(double t) const
    {
        const double e = std::exp(t);
        return -B + alpha * D * std::exp(-alpha * t) - (q * e * e - m * e) / sig2;
    }
    double curvature(double t) const
    {
        const double e = std::exp(t);
        return -alpha * alpha * D * std::exp(-alpha * t) - (2.0 * q * e * e - m * e) / sig2;
    }
};

struct Laplace {
    double mode, scale;
};

// The proposal of t: a normal restricted to t < upper.
struct TauProposal {
    double mean, sd, upper;
};

// A root of g' where it falls from positive to negative, by bracketing and
// safeguarded Newton steps; the scale is 1 / sqrt(-g'') there. Where no
// bracket is found the proposal sits at the start with scale 1. It depends
// on g alone (the start too: the peak of the fit term, or without one the
// mode of the prior terms), so that the reverse proposal is the same
// function of its configuration.
Laplace laplace(const TauConditional& g)
{
    double start = 0.0;
    if (g.q > 0.0 && g.m > 0.0) start = std::log(g.m / g.q);
    else if (g.B > 0.0 && g.D > 0.0) start = -std::log(g.B / (g.alpha * g.D)) / g.alpha;
    if (!std::isfinite(start)) start = 0.0;
    double lo = start, hi = start, width = 1.0;
    int k = 0;
    while (!(g.slope(lo) > 0.0) && k++ < 60) lo -= (width *= 2.0);
    width = 1.0;
    k = 0;
    while (!(g.slope(hi) < 0.0) && k++ < 60) hi += (width *= 2.0);
    if (!(g.slope(lo) > 0.0) || !(g.slope(hi) < 0.0)) return {start, 1.0};
    double t = std::min(std::max(start, lo), hi);
    for (int it = 0; it < 200 && hi - lo > 1e-10; ++it) {
        const double s = g.slope(t);
        if (s > 0.0) lo = t;
        else hi = t;
        const double c = g.curvature(t);
        double next = c < 0.0 ? t - s / c : 0.5 * (lo + hi);
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::fabs(next - t) < 1e-12) break;
        t = next;
    }
    const double c = g.curvature(t);
    return {t, c < 0.0 && std::isfinite(c) ? 1.0 / std::sqrt(-c) : 1.0};
}

// The Laplace approximation of g restricted to t < upper: at the mode when
// it lies below upper, else from the slope and curvature at upper (the
// restriction then cuts the conditional close to its edge).
TauProposal tau_proposal(const TauConditional& g, double upper)
{
    const Laplace l = laplace(g);
    if (l.mode < upper || !std::isfinite(upper)) return {l.mode, l.scale, upper};
    const double c = g.curvature(upper);
    if (!(c < 0.0) || !std::isfinite(c)) return {l.mode, l.scale, upper};
    return {upper - g.slope(upper) / c, 1.0 / std::sqrt(-c), upper};
}

double log_proposal(double t, const TauProposal& p)
{
    if (!(t < p.upper)) return kNegInf;
    const double z = (t - p.mean) / p.sd;
    return -0.5 * z * z - std::log(p.sd) - RNG::p_norm((p.upper - p.mean) / p.sd, 1);
}

double draw_tau_proposal(const TauProposal& p, RNG& r)
{
    if (!std::isfinite(p.upper)) return r.norm(p.mean, p.sd);
    return -r.tnorm(-p.upper, -p.mean, p.sd);
}

// One configuration of the move: alpha, the small coefficients' u and the
// terms of the target that depend on them.
struct Configuration {
    double alpha;
    std::vector<double> log_abs_u;  // small coefficients, in the order of `small`
    double t_max;                   // the largest t that keeps them small
    TauConditional g;
    double constant;                // the target's terms in alpha alone
};

}

Block<double> inverse_column_norms(const Frame<double>& X)
{
    Block<double> out(X.cols, 1, 1);
    for (uint32_t j = 0; j < X.cols; ++j) {
        double xx = 0.0;
        for (uint32_t i = 0; i < X.rows; ++i) {
            const double x = X.data[static_cast<size_t>(j) * X.rows + i];
            xx += x * x;
        }
        out(j) = xx > 0.0 ? 1.0 / std::sqrt(xx) : kInf;
    }
    return out;
}

AlphaTau alpha_transport_move(Frame<double> beta, double alpha, double tau, double sig2,
                              const TransportData& data, const TransportMoveSettings& settings,
                              RNG& r)
{
    const Frame<double>& X = data.X;
    const uint32_t P = beta.size(), N = X.rows;
    dimcheck(X.cols == P && data.y.size() == N && data.inverse_norms.size() == P);
    if (!(tau > 0.0) || !std::isfinite(tau) || !(sig2 > 0.0)) return {alpha, tau};
    const double t0 = std::log(tau), sigma = std::sqrt(sig2);
    const AlphaTauPrior& prior = data.prior;
    const bool tau_sampled = !data.tau_held;

    // The split, the small coefficients' tail probabilities (which the
    // transport keeps), and the residual of the large ones.
    std::vector<uint32_t> small;
    const GammaShape shape(1.0 / alpha);
    std::vector<double> W_small, log_tail, log_threshold, log_abs_large;
    Block<double> residual(N, 1, 1), large(P, 1, 1);
    large.fill(0.0);
    for (uint32_t j = 0; j < P; ++j) {
        const double b = std::fabs(beta(j));
        if (!(b > 0.0) || !std::isfinite(b)) return {alpha, tau};
        const double threshold = settings.kappa * sigma * data.inverse_norms(j);
        if (b >= threshold) {
            large(j) = beta(j);
            log_abs_large.push_back(std::log(b));
            continue;
        }
        const double W = std::exp(alpha * (std::log(b) - t0));
        if (!(W > 0.0) || !std::isfinite(W)) return {alpha, tau};
        small.push_back(j);
        W_small.push_back(W);
        log_tail.push_back(log_gamma_tail(W, shape, W < shape.shape));
        log_threshold.push_back(std::log(threshold));
    }
    residual.copy(data.y);
    gemm(residual, X, large, 'N', 'N', -1.0, 1.0);
    const double L = static_cast<double>(log_abs_large.size());

    Block<double> u(P, 1, 1), fit(N, 1, 1);
    // The configuration at alpha_c with the small coefficients' u, or false
    // where the transport leaves the doubles.
    auto configure = [&](double alpha_c, Configuration& c, bool from_beta) {
        c.alpha = alpha_c;
        c.log_abs_u.resize(small.size());
        c.t_max = kInf;
        u.fill(0.0);
        const GammaShape to(1.0 / alpha_c);
        for (size_t i = 0; i < small.size(); ++i) {
            const uint32_t j = small[i];
            double log_u;
            if (from_beta) {
                log_u = std::log(std::fabs(beta(j))) - t0;
            } else {
                const double W = gamma_tail_transport(W_small[i], log_tail[i], shape, to);
                if (!(W > 0.0) || !std::isfinite(W)) return false;
                log_u = std::log(W) / alpha_c;
            }
            if (!std::isfinite(log_u)) return false;
            c.log_abs_u[i] = log_u;
            c.t_max = std::min(c.t_max, log_threshold[i] - log_u);
            u(j) = std::copysign(std::exp(log_u), beta(j));
        }
        gemm(fit, X, u, 'N', 'N', 1.0, 0.0);
        double q = 0.0, m = 0.0;
        for (uint32_t i = 0; i < N; ++i) {
            q += fit(i) * fit(i);
            m += residual(i) * fit(i);
        }
        double S = 0.0;
        for (double l : log_abs_large) S += std::exp(alpha_c * l);
        const double B = L + (tau_sampled ? alpha_c * prior.nu_shape : 0.0);
        const double D = S + (tau_sampled ? prior.nu_rate : 0.0);
        c.g = {alpha_c, B, D, q, m, sig2};
        c.constant = (prior.alpha_a - 1.0) * std::log(alpha_c) +
                     (prior.alpha_b - 1.0) * std::log1p(-alpha_c) + std::log(alpha_c) +
                     L * (std::log(alpha_c) - std::lgamma(1.0 / alpha_c)) +
                     (tau_sampled ? std::log(alpha_c) : 0.0);
        return std::isfinite(q) && std::isfinite(m) && std::isfinite(S);
    };

    Configuration current, proposed;
    if (!configure(alpha, current, true)) return {alpha, tau};
    double t = t0;
    TauProposal here{t, 1.0, current.t_max};
    if (tau_sampled) here = tau_proposal(current.g, current.t_max);
    double target = current.constant + current.g.value(t);
    for (int k = 0; k < settings.proposals; ++k) {
        const double alpha2 = alpha * std::exp(r.norm(0.0, settings.step));
        if (!(alpha2 > 0.0 && alpha2 < 1.0) || !configure(alpha2, proposed, false)) continue;
        double t2 = t;
        TauProposal there = here;
        if (tau_sampled) {
            there = tau_proposal(proposed.g, proposed.t_max);
            t2 = draw_tau_proposal(there, r);
        }
        const double target2 = proposed.constant + proposed.g.value(t2);
        double log_ratio = t2 < proposed.t_max ? target2 - target : kNegInf;
        if (tau_sampled) log_ratio += log_proposal(t, here) - log_proposal(t2, there);
        if (std::log(r.unif()) < log_ratio && std::isfinite(target2)) {
            std::swap(current, proposed);
            alpha = alpha2;
            t = t2;
            here = there;
            target = target2;
        }
    }
    for (size_t i = 0; i < small.size(); ++i) {
        const uint32_t j = small[i];
        beta(j) = std::copysign(std::exp(t + current.log_abs_u[i]), beta(j));
    }
    return {alpha, std::exp(t)};
}
