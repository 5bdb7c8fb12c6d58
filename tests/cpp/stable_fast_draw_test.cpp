// The normal-mixture coefficient draw in O(N^2 P): its law against the
// Gaussian N(A^-1 X'y, sig2 A^-1), A = X'X + (sig2 / tau^2) diag(lambda),
// computed directly in R, and its use of the host stream.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/bridge_regression.h"
#include "r_session.h"
#include "r_vector.h"
#include "random_data.h"
#include "raised.h"
#include "seeded.h"

using F = Frame<double>;
using B = Block<double>;
using V = std::vector<double>;

namespace {
// A design with more predictors than observations, fixed mixing variables.
struct WideModel {
    uint32_t N, P;
    V x, y, lambda;
    double sig2, tau;
    BridgeRegression model;

    WideModel(uint32_t N_, uint32_t P_, double sig2_, double tau_, unsigned seed)
        : N(N_), P(P_), x(normal_values(N_ * P_, seed)), y(normal_values(N_, seed + 1)), lambda(P_),
          sig2(sig2_), tau(tau_), model(F(x.data(), N, P), F(y.data(), N))
    {
        std::mt19937 gen(seed + 2);
        std::uniform_real_distribution<double> spread(-2.0, 2.0);
        for (double& l : lambda) l = std::exp(spread(gen));  // from 0.14 to 7.4
        take_console();
        r_assign("X", x);
        r_eval("X <- matrix(X, " + std::to_string(N) + ")");
        r_assign("y", y);
        r_assign("lambda", lambda);
        r_eval("A <- crossprod(X) + " + std::to_string(sig2) + " / " + std::to_string(tau) +
               "^2 * diag(lambda, " + std::to_string(P) + ")");
        r_eval("m <- drop(solve(A, crossprod(X, y))); S <- " + std::to_string(sig2) +
               " * solve(A)");
    }
};

// n draws of a coefficient draw, as the rows of the R matrix D.
template <typename Draw>
void draws_to_r(WideModel& w, uint32_t n, int seed, Draw&& draw)
{
    V all(static_cast<size_t>(w.P) * n);
    seeded(seed, [&](RNG& r) {
        for (uint32_t k = 0; k < n; ++k) draw(F(all.data() + static_cast<size_t>(k) * w.P, w.P),
                                              F(w.lambda.data(), w.P), r);
    });
    r_assign("D", all);
    r_eval("D <- matrix(D, ncol = " + std::to_string(w.P) + ", byrow = TRUE)");
}

// The largest standardised error of the draws' mean and covariance
// against m and S: the standard error of a sample covariance of a
// Gaussian is sqrt((S_ii S_jj + S_ij^2) / n).
double worst_mean_z()
{
    return r_number("max(abs(colMeans(D) - m) / sqrt(diag(S) / nrow(D)))");
}
double worst_cov_z()
{
    return r_number("max(abs(cov(D) - S) / sqrt((outer(diag(S), diag(S)) + S^2) / nrow(D)))");
}
}

// For P = 40, N = 10 and fixed lambda, sig2, tau, the mean and every
// covariance of 20000 draws lie within 5 standard errors of the Gaussian,
// for the fast draw and for the Cholesky draw alike.
TEST(StableFastDraw, DrawsTheConditionalGaussianAsTheCholeskyDrawDoes)
{
    struct Case {
        const char* what;
        uint32_t N, P;
        double sig2, tau;
    };
    const std::vector<Case> cases = {
        {"P = 40, N = 10", 10, 40, 0.8, 0.6},
        {"P = 40, N = 10, small sig2, large tau", 10, 40, 0.05, 3.0},
        {"P = 6, N = 15 (P < N)", 15, 6, 1.5, 0.4},
    };
    int seed = 31;
    for (const Case& c : cases) {
        WideModel w(c.N, c.P, c.sig2, c.tau, static_cast<unsigned>(seed));
        for (bool fast : {true, false}) {
            const std::string what = std::string(c.what) + (fast ? ", fast" : ", Cholesky");
            draws_to_r(w, 20000, seed++, [&](F beta, F lambda, RNG& r) {
                if (fast)
                    w.model.sample_beta_stable_fast(beta, lambda, 0.5, w.sig2, w.tau, r);
                else
                    w.model.sample_beta_stable(beta, lambda, 0.5, w.sig2, w.tau, r);
            });
            EXPECT_EQ(take_console(), "") << what;
            EXPECT_LT(worst_mean_z(), 5.0) << what;
            EXPECT_LT(worst_cov_z(), 5.0) << what;
        }
    }
}

// One draw takes P + N standard normals from the host stream and nothing
// else; too few mixing variables are refused.
TEST(StableFastDraw, TakesPPlusNNormals)
{
    WideModel w(4, 9, 0.7, 1.2, 7);
    V beta(9);
    double next = 0;
    seeded(3, [&](RNG& r) {
        w.model.sample_beta_stable_fast(F(beta.data(), 9), F(w.lambda.data(), 9), 0.5, w.sig2,
                                        w.tau, r);
        next = r.unif();
    });
    EXPECT_EQ(next, r_number("{set.seed(3); invisible(rnorm(9 + 4)); runif(1)}"));

    V short_lambda(8, 1.0);
    EXPECT_EQ(raised([&] {
                  seeded(3, [&](RNG& r) {
                      w.model.sample_beta_stable_fast(F(beta.data(), 9),
                                                      F(short_lambda.data(), 8), 0.5, 1, 1, r);
                  });
              }),
              kIndex);
}
