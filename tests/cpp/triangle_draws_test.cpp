// The latent and scale draws of the triangle mixture: the order of their
// draws from the host stream, and their distributions against oracles
// computed in R.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/random_state.h"
#include "model/bridge_regression.h"
#include "prior/slice_draw.h"
#include "r_session.h"
#include "r_vector.h"
#include "raised.h"
#include "seeded.h"

using F = Frame<double>;
using B = Block<double>;
using V = std::vector<double>;

namespace {
// The frame refers to the vector's own storage, which is how the tests read a draw's result from
// the vector afterwards. The vector must outlive the frame and must not be resized meanwhile.
F view(V& v) { return F(v.data(), static_cast<uint32_t>(v.size())); }

// A 6 x 3 design with one zero coefficient in the state below.
struct Fixture {
    // Stored column by column, the order in which R's matrix(X, 6, 3) fills, so both sides see the
    // same design.
    V x = {1, 0.5, -1, 2, 0, 1.5, 0.3, 1, 1, -0.7, 2, 0, -1, 0.2, 0.4, 1, 1.1, -0.5};
    V y = {1.2, -0.4, 0.3, 2.2, 0.1, 1.0};
    V beta = {0.7, 0.0, -1.3};
    V u = {0.2, 0.6, 0.35};
    V omega = {1.4, 0.3, 2.5};
    // Must stay below x and y: members are initialised in order of declaration, and the model is
    // built from frames over those two vectors.
    BridgeRegression model{F(x.data(), 6, 3), F(y.data(), 6)};

    Fixture()
    {
        // Drops console text left by earlier tests, so that a later check for empty output sees
        // just what its own test printed.
        take_console();
        r_assign("X", x);
        r_eval("X <- matrix(X, 6, 3)");
        r_assign("y", y);
        r_assign("beta", beta);
        r_assign("u", u);
        r_assign("omega", omega);
    }
};


// Takes a zero-based index and turns it into R's one-based one. The whole expression is evaluated
// again on each call, so code that draws must set its seed inside vector_code, or the elements
// would come from different samples.
double r_element(const std::string& vector_code, int i)
{
    return r_number("(" + vector_code + ")[" + std::to_string(i + 1) + "]");
}
}

TEST(TriangleDraws, ScaleDrawsFollowTheHostStream)
{
    Fixture f;
    double sig2 = 0, tau = 0;
    seeded(11, [&](RNG& r) { f.model.sample_sig2(F(&sig2, 1), view(f.beta), 2.0, 3.0, r); });
    EXPECT_DOUBLE_EQ(sig2, r_number("{rss <- sum((y - X %*% beta)^2); set.seed(11);"
                                    " 1 / rgamma(1, 6 / 2 + 2, rate = rss / 2 + 3)}"));
    seeded(12, [&](RNG& r) { f.model.sample_tau_marg(F(&tau, 1), view(f.beta), 0.6, 2.0, 1.5, r); });
    // With three coefficients and alpha = 0.6 the gamma shape is 3 / 0.6 + 2 = 7. The gamma
    // variate is tau^(-0.6), hence the power -1 / 0.6 that turns it back into tau.
    EXPECT_DOUBLE_EQ(tau, r_number("{set.seed(12); rgamma(1, 3 / 0.6 + 2,"
                                   " rate = 1.5 + sum(abs(beta)^0.6))^(-1 / 0.6)}"));

    // An empty output raises: for tau after its draw, for sig2 before it.
    F none;
    for (int sig2_case = 0; sig2_case < 2; ++sig2_case) {
        EXPECT_EQ(raised([&] {
                      seeded(1, [&](RNG& r) {
                          if (sig2_case) f.model.sample_sig2(none, view(f.beta), 2, 3, r);
                          else f.model.sample_tau_marg(none, view(f.beta), 0.6, 2, 1.5, r);
                      });
                  }),
                  kIndex);
        // Has to be read before the next line resets the seed. It continues the stream from where
        // the failed call left it, so it equals the first uniform of seed 1 just when that call
        // drew nothing.
        const double next = r_number("runif(1)");
        const double first = r_number("{set.seed(1); runif(1)}");
        EXPECT_EQ(next == first, sig2_case == 1) << "drew before raising: " << !sig2_case;
    }
}

TEST(TriangleDraws, SliceAndMixingDrawsFollowTheHostStream)
{
    Fixture f;
    const double tau = 1.7, alpha = 0.4;
    V omega(3), shape(3), u(3);
    seeded(21, [&](RNG& r) {
        f.model.sample_omega(view(omega), view(shape), view(f.beta), view(f.u), tau, alpha, r);
    });
    // One uniform then one gamma per coefficient; beta = 0 gives lb = 0.
    const std::string omega_in_r =
        "{set.seed(21); lb <- (abs(beta) / ((1 - u) * 1.7))^0.4; k <- numeric(3); w <- numeric(3);"
        " for (i in 1:3) { k[i] <- if (runif(1) > 0.4 / (0.4 * lb[i] + 1)) 1 else 2;"
        " w[i] <- rgamma(1, k[i], 1) + lb[i] }; c(w, k)}";
    // The R vector holds the three omegas first and then the three shapes, hence the offset of 3.
    // For beta = 0 the shape is 1 when the uniform exceeds 0.4 / (0 + 1) = 0.4, and 2 otherwise.
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(omega[i], r_element(omega_in_r, i)) << i;
        EXPECT_EQ(shape[i], r_element(omega_in_r, i + 3)) << i;
    }
    // The overload without a shape output must use up the stream in the same way, so the same seed
    // has to give identical omegas.
    V omega6(3);
    seeded(21, [&](RNG& r) { f.model.sample_omega(view(omega6), view(f.beta), view(f.u), tau, alpha, r); });
    EXPECT_EQ(omega6, omega);

    // Each u is uniform below the bound that keeps beta in its box. For the first coefficient that
    // is 1 - 0.7 / 1.7 * 1.4^(-2.5), about 0.82; for beta = 0 it is 1.
    seeded(22, [&](RNG& r) { f.model.sample_u(view(u), view(f.beta), view(f.omega), tau, alpha, r); });
    const std::string u_in_r =
        "{set.seed(22); right <- 1 - abs(beta) / 1.7 * omega^(-1 / 0.4); runif(3, 0, right)}";
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(u[i], r_element(u_in_r, i)) << i;
    EXPECT_EQ(take_console(), "");
}

TEST(TriangleDraws, AlphaStepFollowsTheHostStream)
{
    Fixture f;
    struct Case {
        double alpha0, width, tau;
        bool tau_prior;
    };
    // The starts 0.05 and 0.97 lie closer to an end of (0, 1) than the width 0.1, so the proposal
    // window is cut off: to (0, 0.15) and (0.87, 1). The window then differs in length between the
    // step and its reverse, which the last two logs of lr correct for.
    const std::vector<Case> cases = {
        {0.5, 0.1, 1.3, false}, {0.05, 0.1, 1.3, false}, {0.97, 0.1, 0.4, false},
        {0.5, 0.1, 1.3, true},  {0.3, 0.2, 2.0, true},
    };
    int seed = 30;
    for (const Case& c : cases) {
        ++seed;
        // The start value -1 lies outside the range of alpha, so an output that was not written
        // fails the comparison.
        double prev = c.alpha0, next = -1;
        seeded(seed, [&](RNG& r) {
            if (c.tau_prior)
                f.model.sample_alpha_marg(F(&next, 1), F(&prev, 1), view(f.beta), c.tau, r, 2.0,
                                          3.0, c.width, 1.5, 2.5);
            else
                f.model.sample_alpha_marg(F(&next, 1), F(&prev, 1), view(f.beta), c.tau, r, 2.0,
                                          3.0, c.width);
        });
        char code[1200];
        // %.17g carries a double to R without loss. The zero coefficient gives s = -Inf, and
        // exp(-Inf * a) = 0 for a > 0, so it adds nothing to the sum. The prior term lp is the
        // gamma density of tau^(-a) times the Jacobian a * tau^(-a - 1).
        std::snprintf(code, sizeof code,
                      "{a0 <- %.17g; w <- %.17g; tau <- %.17g; prior <- %d;"
                      " L <- function(a) { s <- log(abs(beta / tau)); 3 * log(a) - 3 * lgamma(1 / a) - sum(exp(s * a)) };"
                      " lp <- function(a) if (prior) dgamma(tau^(-a), 1.5, rate = 2.5, log = TRUE) + log(a) - (a + 1) * log(tau) else 0;"
                      " set.seed(%d); lo <- max(a0 - w, 0); hi <- min(a0 + w, 1); a1 <- runif(1, lo, hi);"
                      " lr <- L(a1) - L(a0) + log(dbeta(a1, 2, 3)) - log(dbeta(a0, 2, 3)) + lp(a1) - lp(a0)"
                      "  + log(hi - lo) - log(min(a1 + w, 1) - max(a1 - w, 0));"
                      " if (runif(1) > exp(lr)) a0 else a1}",
                      c.alpha0, c.width, c.tau, c.tau_prior ? 1 : 0, seed);
        EXPECT_NEAR(next, r_number(code), 1e-14) << "alpha0 " << c.alpha0 << " prior " << c.tau_prior;
    }
    // The log-likelihood of alpha on an empty s is 0.
    RNG r;
    EXPECT_EQ(f.model.llh_alpha_marg(0.3, F(), r), 0.0);
}

// A chain of alpha steps alone, with beta and tau held, must have the
// posterior of alpha given (beta, tau) as its stationary law; with the
// tau-prior form that posterior includes p(tau | alpha).
TEST(TriangleDraws, AlphaStepTargetsTheConditionalPosterior)
{
    Fixture f;
    V beta = {0.8, -0.05, 1.7};
    r_assign("bfix", beta);
    const double tau = 0.9;
    for (bool tau_prior : {false, true}) {
        const int n = 100000;
        V chain(n);
        double state = 0.5;
        // Input and output of the step share this one scalar, so each iteration starts from the
        // value the last one left.
        F s(&state, 1);
        seeded(tau_prior ? 41 : 40, [&](RNG& r) {
            for (int i = 0; i < n; ++i) {
                // In place, as the drivers call it during the burn-in.
                if (tau_prior)
                    f.model.sample_alpha_marg(s, s, view(beta), tau, r, 2.0, 3.0, 0.1, 2.0, 2.0);
                else
                    f.model.sample_alpha_marg(s, s, view(beta), tau, r, 2.0, 3.0, 0.1);
                chain[i] = state;
            }
        });
        r_assign("chain", chain);
        const std::string post =
            std::string("post <- function(a) sapply(a, function(a) exp(length(bfix) * (log(a) - lgamma(1 / a))"
                        " - sum(abs(bfix / 0.9)^a)) * dbeta(a, 2, 3) * ") +
            (tau_prior ? "dgamma(0.9^(-a), 2, rate = 2) * a * 0.9^(-a - 1))" : "1)");
        ASSERT_TRUE(r_eval(post));
        // A ratio of two integrals, so post may leave out its normalising constant.
        double truth = r_number("integrate(function(a) a * post(a), 0, 1)$value /"
                                " integrate(post, 0, 1)$value");
        // Successive alphas are correlated. Dividing by the effective size rather than by n keeps
        // the standard error from coming out too small.
        double se = r_number("sd(chain) / sqrt(coda::effectiveSize(chain))");
        double mean = r_number("mean(chain)");
        EXPECT_LT(std::fabs(mean - truth), 5 * se)
            << "tau prior " << tau_prior << ": mean " << mean << " truth " << truth << " se " << se;
    }
}

TEST(TriangleDraws, TriangleTauKeepsEveryBoxAndFollowsTheTruncatedGamma)
{
    Fixture f;
    const double alpha = 0.5;
    // The smallest tau that keeps every coefficient in its box.
    double m = 0;
    // The box is |beta| <= (1 - u) * omega^(1 / alpha) * tau, solved for tau. The first
    // coefficient decides: 0.7 / (1.4^2 * 0.8) = 0.446, against 0 and 0.32 for the others.
    for (int i = 0; i < 3; ++i)
        m = std::max(m, std::fabs(f.beta[i]) / (std::pow(f.omega[i], 1 / alpha) * (1 - f.u[i])));
    const int n = 20000;
    V x(n);
    seeded(50, [&](RNG& r) {
        for (int i = 0; i < n; ++i) {
            double tau;
            f.model.sample_tau_tri(F(&tau, 1), view(f.beta), view(f.u), view(f.omega), alpha, 2.0,
                                   0.7, r);
            // A failure here returns from the lambda alone; the code after seeded still runs, with
            // the remaining x at 0.
            ASSERT_GE(tau, m);
            // On this scale the lower bound m on tau becomes an upper bound, 1 / m^2 = 5.02, at
            // which the gamma law of shape 3 / 2 + 2 is truncated.
            x[i] = 1 / (tau * tau);
        }
    });
    r_assign("x", x);
    char code[300];
    std::snprintf(code, sizeof code,
                  "{t <- %.17g; ks.test(x, function(q) pgamma(pmin(q, t), 3 / 2 + 2, rate = 0.7) /"
                  " pgamma(t, 3 / 2 + 2, rate = 0.7))$p.value}",
                  1 / (m * m));
    EXPECT_GT(r_number(code), 1e-4);
}

// u with omega integrated out, against its density computed in R by
// numerical integration: on the u scale where the density is close to
// uniform, on the scale E = L(u) - L(0) where it piles up near u = 0.
TEST(TriangleDraws, SliceWithMixingIntegratedOutMatchesItsDensity)
{
    struct Case {
        double c, alpha;
    };
    // With alpha = 0.5 the scales 3.9 and 4.1 lie on either side of alpha * c^alpha = 1, which is
    // reached at c = 4: they give 0.987 and 1.012.
    const std::vector<Case> cases = {{0.0, 0.5},  {1e-6, 0.95}, {0.3, 0.5},  {3.9, 0.5},
                                     {4.1, 0.5},  {50, 0.5},    {1e6, 0.05}, {1e6, 0.95},
                                     {2.0, 0.25}, {1e3, 0.75}};
    const int n = 20000;
    int seed = 60;
    for (const Case& c : cases) {
        V u(n), e(n);
        seeded(++seed, [&](RNG& r) {
            for (int i = 0; i < n; ++i) u[i] = slice_draw_marg(c.c, c.alpha, r);
        });
        const double ca = std::pow(c.c, c.alpha);
        const bool on_u = c.c == 0 || c.alpha * ca <= 1;
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(u[i] > 0 && u[i] < 1) << c.c << " " << c.alpha << " " << u[i];
            // E = ca * ((1 - u)^(-alpha) - 1). At large c the draws of u are tiny, and subtracting
            // 1 directly would cancel most of their digits; log1p and expm1 keep them.
            e[i] = ca * std::expm1(-c.alpha * std::log1p(-u[i]));
        }
        r_assign("draws", on_u ? u : e);
        char code[1200];
        // The form in E is the density in u with L = ca + E, times du/dE, which is proportional to
        // (1 + E / ca)^(-1 / a - 1). Constant factors can be dropped because the distribution
        // function is divided by tot. Integrating between neighbouring grid points and summing
        // avoids an integral for each of the 20000 draws.
        std::snprintf(
            code, sizeof code,
            "{cc <- %.17g; a <- %.17g; ca <- cc^a;"
            " f <- if (%d) function(u) { L <- ca * (1 - u)^(-a); exp(-(L - ca)) * (1 + a * L) }"
            "      else function(E) exp(-E) * (1 + a * (ca + E)) * (1 + E / ca)^(-1 / a - 1);"
            " hi <- if (%d) 1 else Inf; tot <- integrate(f, 0, hi, rel.tol = 1e-10)$value;"
            // The distribution function on a grid at the draws' quantiles,
            // interpolated in between.
            " g <- c(0, unique(quantile(draws, seq(0, 1, length.out = 1001), names = FALSE)));"
            " p <- mapply(function(a, b) integrate(f, a, b, rel.tol = 1e-10)$value, head(g, -1), tail(g, -1));"
            " cdf <- approxfun(g, c(0, cumsum(p)) / tot, rule = 2);"
            " ks.test(draws, cdf)$p.value}",
            c.c, c.alpha, on_u ? 1 : 0, on_u ? 1 : 0);
        EXPECT_GT(r_number(code), 1e-4) << "c " << c.c << " alpha " << c.alpha;
    }
}

TEST(TriangleDraws, SliceWithMixingIntegratedOutAcceptsOftenEverywhere)
{
    // No seed is set in this test, so the draws depend on where the host stream stands and the
    // bound on the tries needs some slack.
    RandomState state;
    RNG r;
    // The fourth scale solves alpha * c^alpha = 1; for alpha = 0.25 it is 4^4 = 256.
    for (double alpha : {0.05, 0.25, 0.5, 0.75, 0.95})
        for (double c : {1e-6, 1e-3, 1.0, std::pow(1 / alpha, 1 / alpha), 1e3, 1e6}) {
            long total = 0;
            const int n = 4000;
            for (int i = 0; i < n; ++i) {
                // Zeroed for each draw, so that the total counts the proposals of one draw at a
                // time. At an acceptance rate of one half the mean is 2 with a standard error of
                // about 0.02 over 4000 draws, well below the limit of 2.2.
                int tries = 0;
                slice_draw_marg(c, alpha, r, &tries);
                total += tries;
            }
            // Each branch accepts at least half of its proposals.
            EXPECT_LT(static_cast<double>(total) / n, 2.2) << "alpha " << alpha << " c " << c;
        }
    // Scales that admit no density give NaN instead of a loop without end.
    for (double c : V{-1.0, INFINITY, NAN}) EXPECT_TRUE(std::isnan(slice_draw_marg(c, 0.5, r))) << c;
}
