// The joint draw of (alpha, tau) given the coefficients: its log density
// of alpha against numerical integration over tau in R, and chains of the
// draw alone, with the coefficients held, against the joint posterior of
// (alpha, tau) integrated in R.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "prior/alpha_tau_draw.h"
#include "prior/univariate_slice.h"
#include "r_session.h"
#include "r_vector.h"
#include "seeded.h"

using F = Frame<double>;
using V = std::vector<double>;

namespace {
F view(V& v) { return F(v.data(), static_cast<uint32_t>(v.size())); }

std::string num(double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

// In R: the joint density of (alpha, t = ln tau) given the coefficients
// bfix, with tau's prior from nu = tau^-alpha ~ Gamma(ns, nr) by change of
// variables, and the bridge density written in tau directly.
void define_joint(const AlphaTauPrior& p)
{
    ASSERT_TRUE(r_eval(
        "aa <- " + num(p.alpha_a) + "; ab <- " + num(p.alpha_b) + "; ns <- " + num(p.nu_shape) +
        "; nr <- " + num(p.nu_rate) + ";"
        " joint <- function(a, t) { tau <- exp(t);"
        "   prior_tau <- dgamma(tau^-a, ns, rate = nr) * a * tau^(-a - 1) * tau;"
        "   lik <- sapply(tau, function(s) prod(exp(-abs(bfix / s)^a) / (2 * s * gamma(1 + 1 / a))));"
        "   dbeta(a, aa, ab) * prior_tau * lik };"
        " over_t <- function(a, g) integrate(function(t) g(a, t) * joint(a, t), -30, 30,"
        "   subdivisions = 1000L, rel.tol = 1e-10)$value;"
        // The same density in (alpha, nu), where the moments over all of
        // (0, 1) are integrated: at small alpha, ln tau = -ln(nu) / alpha
        // reaches far beyond any fixed range of t.
        " joint_nu <- function(a, nu) exp(log(dbeta(a, aa, ab)) + dgamma(nu, ns, rate = nr, log = TRUE) +"
        "   sapply(nu, function(n) sum(-n * abs(bfix)^a + log(n) / a - log(2) - lgamma(1 + 1 / a))));"
        // Integrated over a window of 40 sds around the mode of nu given
        // alpha, which alone would miss the narrow peak at small alpha.
        " over_nu <- function(a, g) { k <- ns + length(bfix) / a; s <- nr + sum(abs(bfix)^a);"
        "   w <- 40 * sqrt(k) / s; lo <- max(0, (k - 1) / s - w);"
        "   integrate(function(n) g(a, n) * joint_nu(a, n), lo, (k - 1) / s + w,"
        "   subdivisions = 1000L, rel.tol = 1e-10)$value };"
        " moment <- function(g) integrate(function(a) sapply(a, over_nu, g = g), 0, 1,"
        "   rel.tol = 1e-8)$value"));
}

const std::vector<AlphaTauPrior> kPriors = {{1, 1, 2, 2}, {2, 3, 0.5, 1}, {3, 1.5, 1, 3}};
}

// Differences of ln p(alpha | beta) between values of alpha, against the
// logarithm of the joint density integrated over tau.
TEST(AlphaTauDraw, MarginalOfAlphaMatchesTheIntegralOverTau)
{
    V beta = {0.8, -0.05, 1.7, 0.0};
    r_assign("bfix", beta);
    for (const AlphaTauPrior& p : kPriors) {
        define_joint(p);
        const double ref = 0.5;
        const double ref_truth = r_number("log(over_t(0.5, function(a, t) 1))");
        for (double a : {0.15, 0.3, 0.65, 0.9}) {
            const double truth =
                r_number("log(over_t(" + num(a) + ", function(a, t) 1))") - ref_truth;
            const double got =
                log_alpha_marginal(a, view(beta), p) - log_alpha_marginal(ref, view(beta), p);
            EXPECT_NEAR(got, truth, 1e-6) << "alpha " << a << " prior " << p.alpha_a << " "
                                          << p.alpha_b << " " << p.nu_shape << " " << p.nu_rate;
        }
        for (double a : {0.0, 1.0, -0.2, 1.3})
            EXPECT_EQ(log_alpha_marginal(a, view(beta), p), -INFINITY) << a;
    }
}

// With tau held: ln p(alpha | beta, tau) against the bridge density and
// the beta prior written out in R.
TEST(AlphaTauDraw, AlphaGivenTauMatchesItsDensity)
{
    V beta = {0.8, -0.05, 1.7, 0.0};
    r_assign("bfix", beta);
    ASSERT_TRUE(r_eval("lg <- function(a, tau) log(dbeta(a, 2, 3)) +"
                       " sum(log(exp(-abs(bfix / tau)^a) / (2 * tau * gamma(1 + 1 / a))))"));
    for (double tau : {0.3, 1.2})
        for (double a : {0.2, 0.7}) {
            const double truth = r_number("lg(" + num(a) + ", " + num(tau) + ") - lg(0.5, " +
                                          num(tau) + ")");
            const double got = log_alpha_given_tau(a, view(beta), tau, 2, 3) -
                               log_alpha_given_tau(0.5, view(beta), tau, 2, 3);
            EXPECT_NEAR(got, truth, 1e-9) << "tau " << tau << " alpha " << a;
        }
}

// Chains of joint draws with the coefficients held must have the joint
// posterior of (alpha, tau) given beta as their stationary law: E alpha and
// E ln tau within 5 Monte Carlo standard errors of the integrals, for a
// table of priors, with one and with three slice updates per draw.
TEST(AlphaTauDraw, ChainsOfJointDrawsTargetTheJointPosterior)
{
    V beta = {0.8, -0.05, 1.7, 0.0, -0.4};
    r_assign("bfix", beta);
    int seed = 60;
    for (const AlphaTauPrior& p : kPriors) {
        define_joint(p);
        const double Z = r_number("moment(function(a, nu) 1)");
        const double mean_alpha = r_number("moment(function(a, nu) a)") / Z;
        const double mean_log_tau = r_number("moment(function(a, nu) -log(nu) / a)") / Z;
        for (int updates : {1, 3}) {
            const int n = 40000;
            V alpha(n), log_tau(n);
            double a = 0.5;
            seeded(++seed, [&](RNG& r) {
                for (int i = 0; i < n; ++i) {
                    const AlphaTau d = sample_alpha_tau(view(beta), a, p, r, updates);
                    ASSERT_TRUE(d.alpha > 0 && d.alpha < 1 && d.tau > 0 && std::isfinite(d.tau));
                    a = d.alpha;
                    alpha[i] = d.alpha;
                    log_tau[i] = std::log(d.tau);
                }
            });
            for (auto [name, chain, truth] : {std::tuple<const char*, V*, double>{
                                                  "E alpha", &alpha, mean_alpha},
                                              {"E ln tau", &log_tau, mean_log_tau}}) {
                r_assign("chain", *chain);
                const double mean = r_number("mean(chain)");
                const double se = r_number("sd(chain) / sqrt(coda::effectiveSize(chain))");
                EXPECT_LT(std::fabs(mean - truth), 5 * se)
                    << name << " prior " << p.alpha_a << " " << p.alpha_b << " " << p.nu_shape
                    << " " << p.nu_rate << " updates " << updates << ": " << mean << " vs "
                    << truth << " se " << se;
                std::printf("%s, updates %d: %.4f vs %.4f, z = %.2f\n", name, updates, mean,
                            truth, (mean - truth) / se);
            }
        }
    }
}

// With tau held, chains of alpha updates target p(alpha | beta, tau).
TEST(AlphaTauDraw, ChainsOfAlphaGivenTauTargetTheConditional)
{
    V beta = {0.8, -0.05, 1.7};
    r_assign("bfix", beta);
    const double tau = 0.9;
    ASSERT_TRUE(r_eval("post <- function(a) sapply(a, function(a) dbeta(a, 2, 3) *"
                       " prod(exp(-abs(bfix / 0.9)^a) / (2 * 0.9 * gamma(1 + 1 / a))))"));
    const double truth = r_number("integrate(function(a) a * post(a), 0, 1)$value /"
                                  " integrate(post, 0, 1)$value");
    const int n = 40000;
    V chain(n);
    double a = 0.5;
    seeded(70, [&](RNG& r) {
        for (int i = 0; i < n; ++i) chain[i] = a = sample_alpha_given_tau(view(beta), tau, a, 2, 3, r);
    });
    r_assign("chain", chain);
    const double mean = r_number("mean(chain)");
    const double se = r_number("sd(chain) / sqrt(coda::effectiveSize(chain))");
    EXPECT_LT(std::fabs(mean - truth), 5 * se) << mean << " vs " << truth << " se " << se;
}

// The slice update on a standard normal, from a far start and with widths
// far too small and far too large: the law is the same; and a start of
// zero density is kept.
TEST(AlphaTauDraw, SliceUpdateKeepsItsDensityWhateverTheWidth)
{
    for (double width : {0.05, 1.0, 50.0}) {
        const int n = 40000;
        V chain(n);
        double x = 6.0;
        seeded(80, [&](RNG& r) {
            for (int i = 0; i < n; ++i)
                chain[i] = x = slice_update(x, [](double v) { return -0.5 * v * v; }, width, r);
        });
        r_assign("chain", chain);
        const double se = r_number("1 / sqrt(coda::effectiveSize(chain))");
        EXPECT_LT(std::fabs(r_number("mean(chain)")), 5 * se) << width;
        EXPECT_LT(std::fabs(r_number("mean(chain^2)") - 1), 5 * std::sqrt(2.0) * se) << width;
    }
    seeded(81, [&](RNG& r) {
        EXPECT_EQ(slice_update(2.0, [](double) { return -INFINITY; }, 1.0, r), 2.0);
    });
}
