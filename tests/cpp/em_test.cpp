// The posterior mode by EM: the member on small designs whose answers are
// known in closed form or computed by R, its work count, and its guard.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

#include "linalg/linalg.h"
#include "matrix/block.h"
#include "matrix/frame.h"
#include "model/bridge_regression.h"
#include "model/em.h"
#include "r_session.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double not_a_number = std::numeric_limits<double>::quiet_NaN();

// A rows x cols block holding the R matrix (or vector) that expr evaluates to.
Block<double> from_r(const std::string& expr, uint32_t rows, uint32_t cols)
{
    Block<double> out(rows, cols, 1);
    for (uint32_t j = 0; j < cols; ++j)
        for (uint32_t i = 0; i < rows; ++i)
            out(i, j) = r_number("as.matrix(" + expr + ")[" + std::to_string(i + 1) + ", " +
                                 std::to_string(j + 1) + "]");
    return out;
}

// R code for the column of values of a frame, digits enough to be exact.
std::string r_vector(const Frame<double>& v)
{
    std::string out = "c(";
    for (uint32_t i = 0; i < v.size(); ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%.17g", i ? ", " : "", v(i));
        out += text;
    }
    return out + ")";
}

// A correlated 30 x 5 design and its response, made by R; least squares in
// R as the reference.
struct Correlated {
    static constexpr uint32_t N = 30, P = 5;
    Block<double> X, y, ls;
    Correlated()
    {
        set_seed(11);
        r_eval("em_X <- matrix(rnorm(150), 30, 5); em_X[, 2] <- em_X[, 2] + em_X[, 1];"
               "em_y <- drop(em_X %*% c(2, -1, 0.5, 0, 1) + rnorm(30));"
               "em_ls <- solve(crossprod(em_X), crossprod(em_X, em_y))");
        X = from_r("em_X", N, P);
        y = from_r("em_y", N, 1);
        ls = from_r("em_ls", P, 1);
    }
};

// Columns 1 e1, 2 e2 and 3 e3 of a 4-row design, y = (1, 0, 3, 5): the
// least-squares coefficients are (1, 0, 1), the middle one exactly 0, and
// each coordinate is a separate problem with a closed-form mode.
struct Orthogonal {
    Block<double> X{4, 3, 1}, y{4, 1, 1};
    Orthogonal()
    {
        X(0, 0) = 1.0;
        X(1, 1) = 2.0;
        X(2, 2) = 3.0;
        y(0) = 1.0;
        y(2) = 3.0;
        y(3) = 5.0;
    }
};

}

TEST(EM, NoIterationGivesLeastSquaresAndCountP)
{
    Correlated data;
    BridgeRegression model(data.X, data.y);
    struct Case {
        const char* name;
        double tol;
        int max_iter;
    } cases[] = {{"max_iter 0", 1e-8, 0},
                 {"max_iter negative", 1e-8, -3},
                 {"tol infinite", inf, 100},
                 {"tol NaN", not_a_number, 100},
                 {"tol beyond 2^53", 1e17, 100}};
    for (const Case& c : cases) {
        for (bool use_cg : {false, true}) {
            Block<double> beta;
            int result = model.EM(beta, 1.0, 1.0, 0.5, 1e10, c.tol, c.max_iter, use_cg);
            EXPECT_EQ(result, 5) << c.name;
            ASSERT_EQ(beta.rows, 5u) << c.name;
            ASSERT_EQ(beta.cols, 1u) << c.name;
            for (uint32_t j = 0; j < 5; ++j) EXPECT_NEAR(beta(j), data.ls(j), 1e-10) << c.name;
        }
    }
}

// With alpha = 1 each coordinate of the orthogonal design is a lasso with
// the solution sign(z)(|z| - 1/(tau d))_+, d the squared column norm; the
// coefficient whose least-squares value is exactly 0 is dropped at once and
// scattered back as 0 between the others.
TEST(EM, OrthogonalLassoMatchesSoftThresholdAndDropsTheZero)
{
    Orthogonal data;
    const double tau = 2.0, tol = 1e-12;
    for (bool use_cg : {false, true}) {
        // CG stops at a squared residual of tol; the smallest curvature is 1.
        const double accuracy = use_cg ? 2.0 * std::sqrt(tol) : 1e-9;
        BridgeRegression model(data.X, data.y);
        Block<double> beta;
        int result = model.EM(beta, 1.0, tau, 1.0, 1e10, tol, 10000, use_cg);
        EXPECT_GT(result, 3) << use_cg;
        ASSERT_EQ(beta.rows, 3u);
        EXPECT_NEAR(beta(0), 1.0 - 1.0 / (tau * 1.0), accuracy) << use_cg;
        EXPECT_EQ(beta(1), 0.0) << use_cg;
        EXPECT_NEAR(beta(2), 1.0 - 1.0 / (tau * 9.0), accuracy) << use_cg;
    }
}

TEST(EM, CeilingAtOrBelowZeroDropsEverything)
{
    Correlated data;
    BridgeRegression model(data.X, data.y);
    for (double lambda_max : {0.0, -1.0, not_a_number}) {
        Block<double> beta(2, 2, 1);
        beta.fill(7.0);
        int result = model.EM(beta, 1.0, 1.0, 0.5, lambda_max, 1e-8, 100, false);
        EXPECT_EQ(result, 0) << lambda_max;
        ASSERT_EQ(beta.rows, 5u);
        ASSERT_EQ(beta.cols, 1u);
        for (uint32_t j = 0; j < 5; ++j) EXPECT_EQ(beta(j), 0.0) << lambda_max;
    }
}

// With no ceiling and nothing dropped, the direct path counts P for the
// start and P per iteration, and stops at the first iteration whose step is
// within tol; its answer is a stationary point of the objective.
TEST(EM, DirectWorkCountAndStoppingRule)
{
    Correlated data;
    BridgeRegression model(data.X, data.y);
    const double tau = 0.5, alpha = 1.5, tol = 1e-9;
    const uint32_t P = Correlated::P;
    Block<double> beta;
    int result = model.EM(beta, 1.0, tau, alpha, inf, tol, 100000, false);
    ASSERT_EQ((result - 5) % 5, 0);
    const int t = (result - 5) / 5;
    ASSERT_GT(t, 3);

    // Stopping: the step of iteration t is within tol, that of t - 1 is not.
    Block<double> at[3];
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(model.EM(at[m], 1.0, tau, alpha, inf, tol, t - 2 + m, false), 5 + 5 * (t - 2 + m));
    }
    double last = 0.0, before = 0.0;
    for (uint32_t j = 0; j < P; ++j) {
        last += (at[2](j) - at[1](j)) * (at[2](j) - at[1](j));
        before += (at[1](j) - at[0](j)) * (at[1](j) - at[0](j));
        EXPECT_EQ(at[2](j), beta(j));
    }
    EXPECT_LE(std::sqrt(last), tol);
    EXPECT_GT(std::sqrt(before), tol);

    // Stationarity: X'(y - X b) = alpha |b|^(alpha - 1) sign(b) / tau^alpha.
    r_eval("em_b <- " + r_vector(beta));
    double worst = r_number(
        "max(abs(crossprod(em_X, em_y - em_X %*% em_b) -"
        " 1.5 * abs(em_b)^0.5 * sign(em_b) / 0.5^1.5))");
    EXPECT_LT(worst, 1e-6);
}

// One iteration of the conjugate-gradient path adds the iterations of a
// solve of (X'X + diag(w) / tau^2) b = X'y started from least squares and
// capped at P, with the system built here from R's numbers; at tol = 0 the
// cap is what stops it.
TEST(EM, ConjugateGradientWorkCount)
{
    Correlated data;
    BridgeRegression model(data.X, data.y);
    const double tau = 0.5, alpha = 0.5;
    const int P = static_cast<int>(Correlated::P);
    r_eval("em_A <- crossprod(em_X) +"
           " diag(drop(0.5 * 0.5^1.5 * abs(em_ls)^(-1.5)) / 0.5^2)");
    Block<double> A = from_r("em_A", P, P);
    Block<double> b = from_r("crossprod(em_X, em_y)", P, 1);

    for (double tol : {1e-10, 0.0}) {
        Block<double> one;
        int result = model.EM(one, 1.0, tau, alpha, 1e10, tol, 1, true);
        Block<double> x(data.ls);
        int n_cg = cg(x, A, b, tol, P);
        EXPECT_GE(n_cg, 1) << tol;
        if (tol == 0.0) {
            EXPECT_EQ(n_cg, P);
        }
        EXPECT_EQ(result, P + n_cg) << tol;
        for (int j = 0; j < P; ++j) EXPECT_NEAR(one(j), x(j), 1e-12) << tol;
    }
}

TEST(EM, ErrorsInsideTheMemberAreReportedAndGiveMinusOne)
{
    BridgeRegression empty;
    take_console();
    Block<double> beta;
    EXPECT_THROW(empty.EM(beta, 1.0, 1.0, 0.5, 1e10, 1e-8, 10, false), std::runtime_error);
    take_console();
    EXPECT_EQ(guarded_EM(empty, beta, 1.0, 0.5, 1e10, 1e-8, 10, false), -1);
    EXPECT_EQ(take_console(), "Error: Index out of bounds.\n\nAborting EM.\n");
}

TEST(EM, FreeFunctionRunsTheModelAndLetsConstructionErrorsThrough)
{
    Correlated data;
    Block<double> from_free, from_member;
    int result = EM(from_free, data.y, data.X, 1.0, 0.5, 1e10, 1e-10, 1000, false);
    BridgeRegression model(data.X, data.y);
    EXPECT_EQ(result, model.EM(from_member, 1.0, 1.0, 0.5, 1e10, 1e-10, 1000, false));
    for (uint32_t j = 0; j < Correlated::P; ++j) EXPECT_EQ(from_free(j), from_member(j));

    Block<double> short_y(29, 1, 1);
    take_console();
    EXPECT_THROW(EM(from_free, short_y, data.X, 1.0, 0.5, 1e10, 1e-10, 10, false),
                 std::runtime_error);
    EXPECT_EQ(take_console().rfind("Error: X and y do not conform.", 0), 0u);
}
