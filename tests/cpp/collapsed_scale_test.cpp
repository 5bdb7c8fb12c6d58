// The collapsed scale step of the normal mixture: the marginal likelihood
// of (tau, sig2) given the lambdas and the kernel's solve against the dense
// Gaussian computed in R, the slice draws of tau and sig2 against their
// densities integrated numerically in R, and the coefficients the step
// draws against their Gaussian.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "r_session.h"
#include "r_vector.h"
#include "random_data.h"
#include "seeded.h"
#include "sampler/collapsed_scale.h"

using F = Frame<double>;
using V = std::vector<double>;

namespace {
// A design, a response and fixed mixing variables, also as X, y and
// lambda in R, and the kernel in the form given.
struct KernelCase {
    uint32_t N, P;
    V x, y, lambda;
    PriorKernel k;

    KernelCase(uint32_t N_, uint32_t P_, unsigned seed, KernelForm form = KernelForm::eigen)
        : N(N_), P(P_), x(normal_values(N_ * P_, seed)), y(normal_values(N_, seed + 1, 1.5)),
          lambda(P_)
    {
        std::mt19937 gen(seed + 2);
        std::uniform_real_distribution<double> spread(-2.0, 2.0);
        for (double& l : lambda) l = std::exp(spread(gen));
        EXPECT_EQ(prior_kernel(k, F(x.data(), N, P), F(y.data(), N), F(lambda.data(), P), form),
                  0);
        r_assign("X", x);
        r_eval("X <- matrix(X, " + std::to_string(N) + ")");
        r_assign("y", y);
        r_assign("lambda", lambda);
        r_eval("K <- X %*% diag(1 / lambda, " + std::to_string(P) + ") %*% t(X)");
        // ln N(y; 0, sig2 I + tau^2 K) + N/2 ln(2 pi), from the Cholesky factor.
        r_eval("lml <- function(tau, sig2) { C <- chol(sig2 * diag(nrow(K)) + tau^2 * K); "
               "-sum(log(diag(C))) - sum(backsolve(C, y, transpose = TRUE)^2) / 2 }");
    }
};

// The mean of a chain and its Monte Carlo standard error, in R.
double mean_z(const V& chain, const std::string& oracle_mean)
{
    r_assign("draws", chain);
    return r_number("(mean(draws) - (" + oracle_mean +
                    ")) / (sd(draws) / sqrt(coda::effectiveSize(draws)))");
}

const struct {
    KernelForm form;
    const char* name;
} kForms[] = {{KernelForm::eigen, "eigen"}, {KernelForm::tridiagonal, "tridiagonal"}};
}

// For both forms of the kernel, wide and tall designs (N x P, the tall
// kernel singular) and scales from small to large, the likelihood from the
// decomposition agrees with the dense one to rounding, and so does the
// solve with (I + tau^2 K / sig2).
TEST(CollapsedScale, MarginalLikelihoodAndSolveMatchTheDenseGaussian)
{
    const struct { uint32_t N, P; } designs[] = {{6, 15}, {9, 3}, {1, 4}, {2, 5}, {40, 90}};
    const struct { double tau, sig2; } scales[] = {{1.0, 1.0}, {0.01, 2.5}, {30.0, 0.05}};
    unsigned seed = 11;
    for (const auto& f : kForms) {
        for (const auto& d : designs) {
            KernelCase c(d.N, d.P, seed++, f.form);
            for (const auto& s : scales) {
                const std::string what = std::string(f.name) + ", " + std::to_string(d.N) + " x " +
                                         std::to_string(d.P) +
                                         ", tau " + std::to_string(s.tau) + ", sig2 " +
                                         std::to_string(s.sig2);
                const double dense = r_number("lml(" + std::to_string(s.tau) + ", " +
                                              std::to_string(s.sig2) + ")");
                EXPECT_NEAR(log_marginal_likelihood(c.k, s.tau, s.sig2), dense,
                            1e-9 * (1.0 + std::fabs(dense)))
                    << what;
                V w = normal_values(d.N, seed);
                r_assign("w", w);
                kernel_solve(c.k, s.tau, s.sig2, F(w.data(), d.N));
                r_assign("got", w);
                EXPECT_LT(r_number("max(abs(got - solve(diag(nrow(K)) + " + std::to_string(s.tau) +
                                   "^2 / " + std::to_string(s.sig2) + " * K, w)))"),
                          1e-9)
                    << what;
            }
        }
    }
}

// Chains of slice updates of tau (sig2 held) and of sig2 (tau held) on a
// fixed kernel: the mean of ln tau, and of ln sig2, within 5 Monte Carlo
// standard errors of the conditional densities integrated numerically.
TEST(CollapsedScale, SliceDrawsFollowTheirConditionals)
{
    KernelCase c(8, 20, 41);
    const ScalePriors prior{0.4, 2.0, 2.0, 1.5, 1.0};
    const uint32_t n = 20000;
    V log_tau(n), log_sig2(n);
    seeded(42, [&](RNG& r) {
        double tau = 1.0, sig2 = 1.0;
        for (uint32_t i = 0; i < n; ++i) {
            tau = sample_tau_collapsed(c.k, tau, 0.7, prior, r);
            log_tau[i] = std::log(tau);
        }
        for (uint32_t i = 0; i < n; ++i) {
            sig2 = sample_sig2_collapsed(c.k, 1.3, sig2, prior, r);
            log_sig2[i] = std::log(sig2);
        }
    });
    r_eval("dens <- function(f) { g <- Vectorize(f); m <- optimize(g, c(-30, 30), maximum = TRUE)$objective; "
           "h <- function(t) exp(g(t) - m); "
           "integrate(function(t) t * h(t), -30, 30, subdivisions = 2000)$value / "
           "integrate(h, -30, 30, subdivisions = 2000)$value }");
    const double z_tau = mean_z(
        log_tau, "dens(function(t) -0.4 * 2 * t - 2 * exp(-0.4 * t) + lml(exp(t), 0.7))");
    const double z_sig2 =
        mean_z(log_sig2, "dens(function(s) -1.5 * s - exp(-s) + lml(1.3, exp(s)))");
    EXPECT_LT(std::fabs(z_tau), 5.0);
    EXPECT_LT(std::fabs(z_sig2), 5.0);
}

// With tau and sig2 known the step draws only the coefficients, with
// either form of the kernel: the mean and covariance of its draws within 5
// standard errors of N(A^-1 X'y, sig2 A^-1), A = X'X + (sig2 / tau^2) diag(lambda).
TEST(CollapsedScale, StepDrawsTheCoefficientsGivenTheScales)
{
    KernelCase c(10, 30, 61);
    for (const auto& f : kForms) {
        const double tau = 0.8, sig2 = 0.6;
        const uint32_t n = 20000;
        V all(static_cast<size_t>(c.P) * n);
        seeded(62, [&](RNG& r) {
            for (uint32_t i = 0; i < n; ++i) {
                const Scales s = collapsed_scale_step(
                    F(c.x.data(), c.N, c.P), F(c.y.data(), c.N), F(c.lambda.data(), c.P),
                    F(all.data() + static_cast<size_t>(i) * c.P, c.P), {tau, sig2}, {true, true},
                    {0.5, 2.0, 2.0, 1.0, 1.0}, r, 3, f.form);
                EXPECT_EQ(s.tau, tau);
                EXPECT_EQ(s.sig2, sig2);
            }
        });
        r_assign("D", all);
        r_eval("D <- matrix(D, ncol = " + std::to_string(c.P) + ", byrow = TRUE)");
        r_eval("A <- crossprod(X) + 0.6 / 0.8^2 * diag(lambda); m <- drop(solve(A, crossprod(X, y))); "
               "S <- 0.6 * solve(A)");
        EXPECT_LT(r_number("max(abs(colMeans(D) - m) / sqrt(diag(S) / nrow(D)))"), 5.0) << f.name;
        EXPECT_LT(r_number("max(abs(cov(D) - S) / sqrt((outer(diag(S), diag(S)) + S^2) / nrow(D)))"),
                  5.0)
            << f.name;
    }
}
