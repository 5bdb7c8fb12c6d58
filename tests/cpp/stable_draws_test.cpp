// The normal-mixture draws of the model: the coefficient draws against R's
// own Cholesky factor, triangular solves and normal stream; the lambda draw
// against the moments and Laplace transform of the tilted stable law; the
// tau draw against R's gamma stream; and their failures.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "distribution_check.h"
#include "host/random_state.h"
#include "matrix/block.h"
#include "model/bridge_regression.h"
#include "r_session.h"
#include "r_vector.h"
#include "raised.h"
#include "rng/rng.h"

namespace {
using F = Frame<double>;
using B = Block<double>;

const double not_a_number = std::numeric_limits<double>::quiet_NaN();

struct Design {
    uint32_t N, P;
    std::vector<double> X, y;  // X column-major
};

// Six rows, three correlated columns.
Design correlated()
{
    return {6, 3,
            {1.2, -0.4, 0.3, 0.9, -1.1, 0.5,
             0.8, -0.1, 0.6, 0.4, -0.9, 0.1,
             0.2, 0.7, -0.5, 1.0, 0.3, -0.8},
            {0.9, -0.6, 0.4, 1.1, -1.3, 0.2}};
}

// Three orthogonal columns of unequal length: X'X is diagonal.
Design diagonal()
{
    return {6, 3,
            {1, 1, 0, 0, 0, 0,
             0, 0, 2, -2, 0, 0,
             0, 0, 0, 0, 0.5, 0.5},
            {0.9, -0.6, 0.4, 1.1, -1.3, 0.2}};
}

B column(const std::vector<double>& v)
{
    B b(static_cast<uint32_t>(v.size()));
    for (uint32_t i = 0; i < b.rows; ++i) b(i) = v[i];
    return b;
}

struct Model {
    Design design;
    BridgeRegression model;
    explicit Model(Design d)
        : design(std::move(d)),
          model(F(design.X.data(), design.N, design.P), F(design.y.data(), design.N))
    {
    }
};

// The design in R as X (matrix), y, XX and Xy.
void design_in_r(const Design& d)
{
    r_assign("X", d.X);
    r_assign("y", d.y);
    r_eval("X <- matrix(X, " + std::to_string(d.N) + "); XX <- crossprod(X); "
           "Xy <- drop(crossprod(X, y))");
}

// One coefficient draw from the host stream seeded with seed.
B draw_beta(BridgeRegression& model, bool ortho, const B& lambda, double sig2, double tau,
            int seed)
{
    B beta(model.P);
    beta.fill(not_a_number);  // the draw writes beta without reading it
    set_seed(seed);
    RandomState state;
    RNG r;
    if (ortho)
        model.sample_beta_stable_ortho(beta, lambda, 0.3, sig2, tau, r);
    else
        model.sample_beta_stable(beta, lambda, 0.3, sig2, tau, r);
    return beta;
}
}

TEST(StableDraws, CoefficientsFollowRsCholeskyFactorAndNormalStream)
{
    // General: beta = A^-1 X'y + sqrt(sig2) U^-1 z with A = X'X + sig2/tau^2
    // diag(lambda) = U'U. Orthogonal: coordinate j normal with mean
    // (X'y)_j / d_j and variance sig2 / d_j, d_j = X'X(j, j) + lambda_j
    // sig2 / tau^2, ignoring the off-diagonal entries.
    const std::string general =
        "U <- chol(XX + diag(sig2 * lambda / tau^2)); "
        "want <- sqrt(sig2) * backsolve(U, rnorm(3)) + "
        "backsolve(U, backsolve(U, Xy, transpose = TRUE))";
    const std::string ortho =
        "d <- diag(XX) + lambda * sig2 / tau^2; want <- rnorm(3, Xy / d, sqrt(sig2 / d))";
    struct Case {
        const char* name;
        Design design;
        bool ortho;
        double sig2, tau;
    };
    const Case cases[] = {{"general, correlated", correlated(), false, 0.7, 0.9},
                          {"orthogonal, correlated", correlated(), true, 0.7, 0.9},
                          {"general, diagonal", diagonal(), false, 1.6, 0.4},
                          {"orthogonal, diagonal", diagonal(), true, 1.6, 0.4}};
    const std::vector<double> lambda = {0.5, 2.0, 1.3};
    for (const Case& c : cases) {
        Model m(c.design);
        const B beta = draw_beta(m.model, c.ortho, column(lambda), c.sig2, c.tau, 5);
        design_in_r(c.design);
        r_assign("lambda", lambda);
        r_eval("sig2 <- " + std::to_string(c.sig2) + "; tau <- " + std::to_string(c.tau) +
               "; set.seed(5); " + (c.ortho ? ortho : general));
        for (uint32_t j = 0; j < 3; ++j)
            EXPECT_NEAR(beta(j), r_number("want[" + std::to_string(j + 1) + "]"), 1e-10)
                << c.name << ", coefficient " << j;
    }
    EXPECT_EQ(take_console(), "");
}

TEST(StableDraws, DiagonalDesignGivesBothCoefficientDrawsTheSameLaw)
{
    // With X'X diagonal the joint draw and the coordinate draw are the same
    // normal law, and both turn the j-th standard normal of the stream into
    // coefficient j: from one seed they agree to rounding.
    Model m(diagonal());
    const B lambda = column({0.2, 3.0, 0.9});
    const B joint = draw_beta(m.model, false, lambda, 0.8, 1.7, 9);
    const B coordinate = draw_beta(m.model, true, lambda, 0.8, 1.7, 9);
    for (uint32_t j = 0; j < 3; ++j) EXPECT_NEAR(joint(j), coordinate(j), 1e-12) << j;
}

TEST(StableDraws, HalfOfEachLambdaIsTiltedStable)
{
    // lambda_j / 2 is positive stable of index a = alpha / 2 tilted by
    // h = beta_j^2 / tau^2: Laplace transform exp(-((h + s)^a - h^a)), mean
    // a h^(a - 1) and variance a (1 - a) h^(a - 2).
    Model m(correlated());
    const double tau = 0.8, alpha = 0.6, a = alpha / 2;
    const B beta = column({0.3, -1.2, 2.0});
    const int n = 20000;
    std::vector<std::vector<double>> draws(3, std::vector<double>(n));
    {
        set_seed(21);
        RandomState state;
        RNG r;
        B lambda(3);
        for (int i = 0; i < n; ++i) {
            m.model.sample_lambda(lambda, beta, alpha, tau, r);
            for (uint32_t j = 0; j < 3; ++j) draws[j][i] = lambda(j);
        }
    }
    for (uint32_t j = 0; j < 3; ++j) {
        const double h = beta(j) * beta(j) / (tau * tau);
        const double mean = 2 * a * std::pow(h, a - 1);
        const double sd = 2 * std::sqrt(a * (1 - a) * std::pow(h, a - 2));
        const SampleMean got = sample_mean(draws[j], [](double x) { return x; });
        EXPECT_LT(std::fabs(got.mean - mean), 5 * sd / std::sqrt(double(n)))
            << "coefficient " << j << ": mean " << got.mean << ", want " << mean;
        for (double s : {0.5, 2.0}) {
            const SampleMean lt = sample_mean(draws[j], [s](double x) { return std::exp(-s * x / 2); });
            const double want = std::exp(-(std::pow(h + s, a) - std::pow(h, a)));
            EXPECT_LT(std::fabs(lt.mean - want), 5 * lt.se + 1e-12)
                << "coefficient " << j << ", s = " << s << ": " << lt.mean << ", want " << want;
        }
    }
}

TEST(StableDraws, TauGivenLambdaFollowsRsGammaStream)
{
    // 1 / tau^2 ~ Gamma(P / 2 + shape, rate + sum beta_j^2 lambda_j / 2).
    Model m(correlated());
    const std::vector<double> beta = {0.3, -1.2, 2.0}, lambda = {0.5, 2.0, 1.3};
    B tau(1);
    set_seed(17);
    {
        RandomState state;
        RNG r;
        m.model.sample_tau_stable(tau, column(beta), column(lambda), 1.5, 0.7, r);
    }
    r_assign("beta", beta);
    r_assign("lambda", lambda);
    const double want = r_number(
        "set.seed(17); sqrt(1 / rgamma(1, 3 / 2 + 1.5, scale = 1 / (0.7 + sum(beta^2 * lambda) / 2)))");
    EXPECT_NEAR(tau(0), want, 1e-12 * want);
}

TEST(StableDraws, ShortFramesRaiseAfterTheElementsBeforeThem)
{
    Model m(correlated());
    RandomState state;
    RNG r;
    const B beta = column({0.3, -1.2, 2.0});
    B short_lambda = column({7.0, 7.0});

    EXPECT_EQ(raised([&] { m.model.sample_lambda(short_lambda, beta, 0.5, 1.0, r); }), kIndex);
    EXPECT_NE(short_lambda(0), 7.0);
    EXPECT_NE(short_lambda(1), 7.0);

    B out = column({7.0, 7.0, 7.0});
    EXPECT_EQ(raised([&] { m.model.sample_beta_stable(out, short_lambda, 0.5, 1.0, 1.0, r); }),
              kIndex);
    EXPECT_EQ(out(0), 7.0);  // the joint draw fails while building its matrix
    EXPECT_EQ(raised([&] { m.model.sample_beta_stable_ortho(out, short_lambda, 0.5, 1.0, 1.0, r); }),
              kIndex);
    EXPECT_NE(out(1), 7.0);
    EXPECT_EQ(out(2), 7.0);
}

TEST(StableDraws, FailedFactorisationIsPrintedAndANonFiniteDrawRefused)
{
    // A zero column with a zero lambda makes A singular at its second pivot;
    // the partial factor divides by that zero pivot, and the NaN draw it
    // gives is refused instead of being stored.
    Design d = correlated();
    for (uint32_t i = 0; i < d.N; ++i) d.X[d.N + i] = 0.0;
    Model m(d);
    take_console();  // the least-squares warnings of the singular design
    RandomState state;
    RNG r;
    B beta(3);
    const std::string what =
        raised([&] { m.model.sample_beta_stable(beta, column({1.0, 0.0, 1.0}), 0.5, 1.0, 1.0, r); });
    EXPECT_EQ(what.rfind("the coefficient draw is not finite (coefficient ", 0), 0u) << what;
    EXPECT_NE(what.find("is not positive definite"), std::string::npos) << what;
    EXPECT_EQ(take_console(), "Problem with chol: leading minor order 2 is not pos. def.\n");
}
