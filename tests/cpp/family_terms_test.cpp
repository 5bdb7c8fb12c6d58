// The per-observation math of the robust and count likelihoods: the latent
// precisions of t and Laplace errors against their laws, and the log
// likelihoods that the draws of df and size read against R's densities.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "distribution_check.h"
#include "likelihood/count_terms.h"
#include "likelihood/scale_mixtures.h"
#include "r_session.h"
#include "rng/rng.h"

#include <Rmath.h>

TEST(ScaleMixtures, PrecisionsFollowTheirConditionalLaws)
{
    RNG r;
    // t: Gamma((df + 1) / 2, rate (df + e^2 / sig2) / 2).
    const double t_cases[][3] = {{0.5, 2.0, 4.0}, {3.0, 1.0, 0.7}, {0.0, 0.5, 30.0}};
    for (const auto& c : t_cases) {
        const double e = c[0], sig2 = c[1], dof = c[2];
        const auto xs = draw_sample(31, 20000, [&] { return student_t_precision(e, sig2, dof, r); });
        const double shape = 0.5 * (dof + 1.0), rate = 0.5 * (dof + e * e / sig2);
        const double d =
            ks_distance(xs, [&](double x) { return Rf_pgamma(x, shape, 1.0 / rate, 1, 0); });
        EXPECT_LT(d, ks_bound(xs.size())) << e << ", " << sig2 << ", " << dof;
    }
    // Laplace: InverseGaussian(sqrt(sig2) / |e|, 1), out to residuals so
    // small that the mean squares beyond 1e18 (where the inverse Gaussian's
    // arithmetic once cancelled to 0), and its limit 1 / chi-square(1) at 0.
    const double l_cases[][2] = {{0.8, 1.0}, {-2.0, 0.3}, {1e-9, 1.0}};
    for (const auto& c : l_cases) {
        const double e = c[0], sig2 = c[1], mu = std::sqrt(sig2) / std::fabs(e);
        const auto xs = draw_sample(32, 20000, [&] { return laplace_precision(e, sig2, r); });
        const double d = ks_distance(xs, [&](double x) { return RNG::p_igauss(x, mu, 1.0); });
        EXPECT_LT(d, ks_bound(xs.size())) << e << ", " << sig2;
    }
    const auto zero = draw_sample(33, 20000, [&] { return laplace_precision(0.0, 1.0, r); });
    const double d = ks_distance(zero, [](double x) { return Rf_pchisq(1.0 / x, 1.0, 0, 0); });
    EXPECT_LT(d, ks_bound(zero.size()));
}

TEST(FamilyLogLikelihoods, EqualRsDensitiesSummed)
{
    const std::vector<double> e = {-1.5, 0.2, 3.0, 0.0};
    const std::vector<double> y = {0.0, 3.0, 12.0, 1.0};
    const std::vector<double> eta = {-0.5, 1.0, 2.2, 0.0};
    // (Rmath.h defines df; the degrees of freedom are dof here.) Far out in
    // dof the difference of log-gammas keeps about 1e-10 of its size.
    for (double dof : {0.5, 4.0, 1e6}) {
        const double sig2 = 1.7;
        const std::string code = "sum(dt(c(-1.5, 0.2, 3, 0) / sqrt(1.7), " +
                                 std::to_string(dof) + ", log = TRUE)) - 2 * log(1.7)";
        EXPECT_NEAR(student_t_log_likelihood(e.data(), 4, sig2, dof), r_number(code), 1e-7)
            << dof;
    }
    for (double size : {0.05, 2.5, 1e5}) {
        const std::string code = "sum(dnbinom(c(0, 3, 12, 1), size = " + std::to_string(size) +
                                 ", mu = exp(c(-0.5, 1, 2.2, 0)), log = TRUE))";
        EXPECT_NEAR(negative_binomial_log_likelihood(y.data(), eta.data(), 4, size),
                    r_number(code), 1e-8)
            << size;
    }
    EXPECT_NEAR(log1p_exp(800.0), 800.0, 1e-12);
    EXPECT_NEAR(log1p_exp(-800.0), 0.0, 1e-300);
    EXPECT_NEAR(log1p_exp(0.3), std::log1p(std::exp(0.3)), 1e-15);
}
