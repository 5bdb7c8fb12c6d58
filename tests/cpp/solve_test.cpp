// posv, symsolve, chol and trsm: results, status lines and operand tests.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "linalg/linalg.h"
#include "frame_values.h"
#include "r_session.h"
#include "raised.h"

using F = Frame<double>;
using B = Block<double>;
using V = std::vector<double>;

TEST(Solve, PosvSolvesAndOverwritesTheFactor)
{
    // The system is [[4, 2], [2, 3]] x = (2, 1), solved by x = (0.5, 0), which replaces b.
    V a = {4, 2, 2, 3}, b = {2, 1};
    take_console();
    EXPECT_EQ(posv(F(a.data(), 2, 2), F(b.data(), 2), 'L'), 0);
    EXPECT_EQ(take_console(), "");
    EXPECT_NEAR(b[0], 0.5, 1e-15);
    EXPECT_NEAR(b[1], 0.0, 1e-15);
    EXPECT_EQ(a[0], 2.0);  // the Cholesky factor replaced a
}

// A matrix that is not positive definite: each routine reports the status
// it returns, with both parts of a two-part line on one line.
TEST(Solve, NotPositiveDefiniteIsReportedNotRaised)
{
    struct Case {
        const char* what;
        std::function<int()> action;
        std::string console;
    };
    // Column-major [[1, 2], [2, 1]]: the first pivot is 1, the second 1 - 2 * 2 = -3, so
    // factorisation fails at order 2, the status expected from all three routines.
    V bad = {1, 2, 2, 1};
    V rhs = {1, 1};
    B c;
    // The posv case works on a copy because posv overwrites its matrix; the other two get bad
    // itself, so that the comparison after the loop can show they left it alone.
    const std::vector<Case> cases = {
        {"posv", [&] { V a = bad; return posv(F(a.data(), 2, 2), F(rhs.data(), 2), 'L'); },
         "Error in posv: info = 2\n"},
        {"symsolve", [&] { return symsolve(F(bad.data(), 2, 2), F(rhs.data(), 2)); },
         "Error in posv: info = 2\nProblem with symsolve: leading minor order 2 is not pos. def.\n"},
        {"chol", [&] { return chol(c, F(bad.data(), 2, 2), 'L'); },
         "Problem with chol: leading minor order 2 is not pos. def.\n"},
    };
    for (const Case& k : cases) {
        take_console();
        // A value no case expects, so a call that raised could not pass the status check by
        // chance.
        int status = -99;
        EXPECT_EQ(raised([&] { status = k.action(); }), "none") << k.what;
        EXPECT_EQ(status, 2) << k.what;
        EXPECT_EQ(take_console(), k.console) << k.what;
    }
    // symsolve leaves a untouched; chol zeroes the other triangle anyway.
    EXPECT_EQ(bad, (V{1, 2, 2, 1}));
    // c still holds the result of the last case, chol. Its first column was finished before the
    // second pivot failed: sqrt(1) = 1 and 2 / 1 = 2.
    EXPECT_EQ(c(0, 1), 0.0);
    EXPECT_EQ(c(0, 0), 1.0);
    EXPECT_EQ(c(1, 0), 2.0);
}

TEST(Solve, SymsolveKeepsItsMatrix)
{
    // b holds two right-hand sides by column, (2, 1) and its double (4, 2), so the solutions are
    // (0.5, 0) and (1, 0).
    V a = {4, 2, 2, 3}, b = {2, 1, 4, 2};
    EXPECT_EQ(symsolve(F(a.data(), 2, 2), F(b.data(), 2, 2)), 0);
    EXPECT_EQ(a, (V{4, 2, 2, 3}));
    V want = {0.5, 0, 1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], want[i], 1e-15) << i;
}

TEST(Solve, CholGivesATriangleWithExactZeros)
{
    // The triangle not named is filled with garbage that must be cleared.
    V a = {4, 2, 2, 3};
    struct Case {
        char uplo;
        V expected;  // column-major
    };
    // The lower factor is [[2, 0], [1, sqrt(2)]], since 2 * 1 = 2 and 1 + 2 = 3; the upper one is
    // its transpose, so only the middle two entries swap places.
    const std::vector<Case> cases = {
        {'L', {2, 1, 0, std::sqrt(2.0)}},
        {'U', {2, 0, 1, std::sqrt(2.0)}},
        {'X', {2, 0, 1, std::sqrt(2.0)}},  // any letter but 'L' is the upper
        {'l', {2, 0, 1, std::sqrt(2.0)}},
    };
    for (const Case& k : cases) {
        B c;
        EXPECT_EQ(chol(c, F(a.data(), 2, 2), k.uplo), 0) << k.uplo;
        V got = values(c);
        for (int i = 0; i < 4; ++i) {
            // Zeros are compared exactly because they must be cleared, not merely small; computed
            // entries may differ by rounding.
            if (k.expected[i] == 0)
                EXPECT_EQ(got[i], 0.0) << k.uplo << i;
            else
                EXPECT_NEAR(got[i], k.expected[i], 1e-15) << k.uplo << i;
        }
    }
}

TEST(Solve, OperandErrors)
{
    // Offsets into one array decide which operands share memory: a 2 x 2 matrix takes elements 0
    // to 3, so mem + 2 and mem + 3 overlap it, while mem + 8 is clear even of a 2 x 3 one.
    static double mem[32];
    B c;
    struct Case {
        const char* what;
        std::function<void()> action;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"posv overlap", [&] { posv(F(mem, 2, 2), F(mem + 2, 2), 'L'); }, kOverlap},
        {"posv shapes", [&] { posv(F(mem, 2, 2), F(mem + 8, 3), 'L'); }, kDimension},
        {"posv not square", [&] { posv(F(mem, 2, 3), F(mem + 8, 2), 'L'); }, kDimension},
        {"posv empty", [&] { posv(F(mem, 2, 2), F(), 'L'); }, kIndex},
        {"symsolve empty a", [&] { symsolve(F(), F(mem, 2)); }, kIndex},
        {"chol empty", [&] { chol(c, F(), 'L'); }, kIndex},
        {"chol 2 x 3", [&] { chol(c, F(mem, 2, 3), 'L'); }, kDimension},
        {"chol 0 x 0 x 1 view", [&] { chol(c, F(mem, 0, 0), 'L'); }, kIndex},
        {"trsm overlap", [&] { trsm(F(mem, 2, 2), F(mem + 3, 2), 'N'); }, kOverlap},
        {"trsm shapes", [&] { trsm(F(mem, 2, 2), F(mem + 8, 3), 'T'); }, kDimension},
    };
    for (const Case& k : cases) {
        take_console();
        EXPECT_EQ(raised(k.action), k.expected) << k.what;
    }
    take_console();
    // chol reshapes c before it finds the shape wrong.
    EXPECT_EQ(raised([&] { chol(c, F(mem, 2, 3), 'L'); }), kDimension);
    // The failed call has already changed c, so a caller must not count on its old shape or
    // contents after the error.
    EXPECT_EQ(c.rows, 2u);
    EXPECT_EQ(c.cols, 3u);
}

TEST(Solve, TrsmWithTheUpperFactor)
{
    V u = {2, 0, 1, 4};  // [[2, 1], [0, 4]]
    struct Case {
        char transa;
        V b, expected;
    };
    // For 'N', back substitution gives 4 / 4 = 1, then (3 - 1) / 2 = 1. For 'T' it runs forward: 2
    // / 2 = 1, then (5 - 1) / 4 = 1. Transposing in the 't' case would start with 3 / 2 = 1.5 and
    // miss the expected values.
    const std::vector<Case> cases = {
        {'N', {3, 4}, {1, 1}},
        {'T', {2, 5}, {1, 1}},  // u' = [[2, 0], [1, 4]]
        {'t', {3, 4}, {1, 1}},  // not 'T': no transpose
    };
    for (const Case& k : cases) {
        // trsm writes the solution over its right-hand side, so each case solves in a copy.
        V b = k.b;
        trsm(F(u.data(), 2, 2), F(b.data(), 2), k.transa);
        // Exact comparison works because each step of these solves is exact in binary.
        EXPECT_EQ(b, k.expected) << k.transa;
    }
}
