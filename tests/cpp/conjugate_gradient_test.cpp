// cg: iteration counts, the stopping rule and the residual schedule.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "linalg/linalg.h"
#include "r_session.h"
#include "raised.h"

using F = Frame<double>;
using V = std::vector<double>;

TEST(ConjugateGradient, CountsAndStoppingRule)
{
    V A = {4, 1, 1, 3};
    struct Case {
        const char* what;
        V x0, b;
        double tol;
        int maxiter;
        int expected;
        bool moved;
    };
    const std::vector<Case> cases = {
        {"converges in n steps", {2, 1}, {1, 2}, 1e-10, 10, 2, true},
        {"one step", {2, 1}, {1, 2}, 1e-10, 1, 1, true},
        {"maxiter 0", {2, 1}, {1, 2}, 1e-10, 0, 0, false},
        {"maxiter negative", {2, 1}, {1, 2}, 1e-10, -3, 0, false},
        {"start meets tol", {2, 1}, {1, 2}, 1e6, 10, 0, false},
        // b = A x exactly in binary: the residual is exactly 0.
        {"exact solution, tol 0", {0.25, 0.5}, {1.5, 1.75}, 0.0, 10, 0, false},
        {"NaN tol: nothing is greater", {2, 1}, {1, 2}, NAN, 10, 0, false},
    };
    for (const Case& c : cases) {
        V x = c.x0, b = c.b;
        EXPECT_EQ(cg(F(x.data(), 2), F(A.data(), 2, 2), F(b.data(), 2), c.tol, c.maxiter), c.expected)
            << c.what;
        EXPECT_EQ(x != c.x0, c.moved) << c.what;
    }
    V x = {2, 1}, b = {1, 2};
    cg(F(x.data(), 2), F(A.data(), 2, 2), F(b.data(), 2), 1e-10, 10);
    EXPECT_NEAR(x[0], 1.0 / 11, 1e-12);
    EXPECT_NEAR(x[1], 7.0 / 11, 1e-12);
}

TEST(ConjugateGradient, ShapeErrorsComeBeforeAnyIteration)
{
    V A = {4, 1, 1, 3}, b2 = {1, 2, 3, 4}, x = {2, 1};
    take_console();
    EXPECT_EQ(raised([&] { cg(F(x.data(), 2), F(A.data(), 2, 2), F(b2.data(), 2, 2), 1e-10, 10); }),
              kDimension);
    EXPECT_EQ(take_console(),
              "c_rows: 2\nc_cols: 2\nopa_rows: 2\nopa_cols: 2\nopb_rows: 2\nopb_cols: 1\n");
    EXPECT_EQ(x, (V{2, 1}));
    EXPECT_EQ(raised([&] { cg(F(x.data(), 2), F(A.data(), 2, 2), F(), 1e-10, 10); }), kIndex);
    take_console();
}

// The residual is recomputed as b - A x in iterations 0 and 50 and updated
// recursively in between. The two agree in exact arithmetic, so the test
// makes them differ: x and b are the same memory and A = 2, so every step
// also moves b. Then b - A x = -x, which settles at -0.25, while the
// recursive residual shrinks about ninefold per iteration from the second
// on. The counts below were worked out independently (a plain script of the
// iteration); other schedules would give:
//   never recomputed: 1 (the recursive residual is exactly 0 after step 1);
//   recomputed only at j = 0: 51 for tol 1.5e-48;
//   recomputed every iteration: 60 for tol 2e-30.
TEST(ConjugateGradient, ResidualIsRecomputedAtIterationsZeroAndFifty)
{
    struct Case {
        double tol;
        int maxiter;
        int expected;
    };
    const std::vector<Case> cases = {
        {2e-30, 60, 32},    // recursive residual below tol at j = 31
        {1.5e-48, 60, 60},  // at j = 50 the exact residual 0.0625 is back above tol
        {1.5e-48, 50, 50},
        {0.1, 60, 2},       // exact residual at j = 0 is 0.25; recursive would be 0
    };
    V A = {2};
    for (const Case& c : cases) {
        V x = {1};
        F xb(x.data(), 1);
        EXPECT_EQ(cg(xb, F(A.data(), 1, 1), xb, c.tol, c.maxiter), c.expected)
            << "tol " << c.tol << ", maxiter " << c.maxiter;
    }
}

// On a slowly converging system the count is the cap and x still improves:
// conjugate gradients lower x'Ax/2 - b'x at every step (the residual itself
// need not fall).
TEST(ConjugateGradient, ReachingMaxiterIsNotAnError)
{
    const uint32_t n = 200;
    V A(n * n, 0.0), b(n, 1.0), x(n, 0.0);
    for (uint32_t i = 0; i < n; ++i) {
        A[i * n + i] = 2.0;
        if (i > 0) A[i * n + i - 1] = A[(i - 1) * n + i] = -1.0;
    }
    F Af(A.data(), n, n), bf(b.data(), n), xf(x.data(), n);
    auto energy = [&] {
        double s = 0;
        for (uint32_t i = 0; i < n; ++i) {
            double ax = 0;
            for (uint32_t j = 0; j < n; ++j) ax += A[j * n + i] * x[j];
            s += 0.5 * x[i] * ax - b[i] * x[i];
        }
        return s;
    };
    double previous = energy();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(cg(xf, Af, bf, 1e-20, 60), 60) << round;
        double now = energy();
        EXPECT_LT(now, previous) << round;
        previous = now;
    }
}
