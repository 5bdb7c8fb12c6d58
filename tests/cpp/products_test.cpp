// gemm, matprod, dot and axpy: operand tests in their order, and results.
#include <gtest/gtest.h>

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

namespace {
struct ErrorCase {
    const char* what;
    std::function<void()> action;
    std::string expected;
    std::string console;  // what the case prints before it raises
};

void run_cases(const std::vector<ErrorCase>& cases)
{
    for (const ErrorCase& c : cases) {
        take_console();
        EXPECT_EQ(raised(c.action), c.expected) << c.what;
        EXPECT_EQ(take_console(), c.console) << c.what;
    }
}

const std::string kSixLines2x2 =
    "c_rows: 2\nc_cols: 2\nopa_rows: 2\nopa_cols: 3\nopb_rows: 2\nopb_cols: 2\n";
}

TEST(Products, OperandTestsRunInOrder)
{
    static double mem[64];
    F c(mem, 2, 2), a(mem + 8, 2, 3), b(mem + 16, 2, 2), col(mem + 24, 3), col2(mem + 30, 3, 2);
    const std::vector<ErrorCase> cases = {
        // Overlap comes first: wrong shapes do not print when c overlaps.
        {"gemm c overlaps a", [&] { gemm(F(mem + 9, 2, 2), a, b, 'N', 'N', 1.0, 0.0); }, kOverlap, ""},
        {"gemm c overlaps b", [&] { gemm(F(mem + 17, 2, 2), a, b, 'N', 'N', 1.0, 0.0); }, kOverlap, ""},
        {"gemm shapes", [&] { gemm(c, a, b, 'N', 'N', 1.0, 0.0); }, kDimension, kSixLines2x2},
        {"gemm empty c", [&] { gemm(F(), a, b, 'N', 'N', 1.0, 0.0); }, kIndex, ""},
        // An empty a is already refused by the overlap test.
        {"gemm inner dimension 0", [&] { gemm(c, F(mem + 8, 2, 0), F(mem + 16, 0, 2), 'N', 'N', 1.0, 0.0); },
         kIndex, ""},
        {"dot second not a column", [&] { dot(col, col2); }, kDimension, ""},
        {"dot rows differ", [&] { dot(col, F(mem + 40, 2)); }, kDimension, ""},
        {"axpy rows differ", [&] { axpy(1.0, col, F(mem + 40, 2)); }, kDimension, ""},
        {"axpy x not a column", [&] { axpy(1.0, col2, F(mem + 40, 3)); }, kDimension, ""},
        {"axpy empty", [&] { axpy(1.0, F(nullptr, 0), F(nullptr, 0)); }, kIndex, ""},
        {"axpy null x", [&] { axpy(1.0, F(nullptr, 3), col); }, kIndex, ""},
    };
    run_cases(cases);
}

TEST(Products, GemmComputesWithEitherTranspose)
{
    V a = {1, 2, 3, 4, 5, 6};  // 2 x 3
    F A(a.data(), 2, 3);
    B c(2, 2, 1);
    c.fill(1.0);
    gemm<double>(c, A, A, 'N', 'T', 1.0, 0.5);  // a and b the same frame
    EXPECT_EQ(values(c), (V{35.5, 44.5, 44.5, 56.5}));
    B d(3, 3, 1);
    gemm<double>(d, A, A, 'T', 'N', 2.0, 0.0);
    EXPECT_EQ(values(d), (V{10, 22, 34, 22, 50, 78, 34, 78, 122}));
    // A lower-case 't' means "no transpose" here, as it does for the shape
    // test: a 2 x 3 times 3 x 1.
    V x = {1, 1, 1};
    B y(2, 1, 1);
    gemm<double>(y, A, F(x.data(), 3), 't', 'n', 1.0, 0.0);
    EXPECT_EQ(values(y), (V{9, 12}));
}

TEST(Products, MatprodResizesTheResult)
{
    V a = {1, 2, 3, 4, 5, 6};  // 3 x 2
    V b = {1, 0, 1};
    B c(7, 7, 2);
    matprod<double>(c, F(a.data(), 3, 2), F(b.data(), 3), 'T');
    EXPECT_EQ(c.rows, 2u);
    EXPECT_EQ(c.cols, 1u);
    EXPECT_EQ(c.mats, 1u);
    EXPECT_EQ(values(c), (V{4, 10}));
    V e = {1, 2};
    matprod<double>(c, F(a.data(), 3, 2), F(e.data(), 2), 'N');
    EXPECT_EQ(values(c), (V{9, 12, 15}));
    // A failed product leaves c resized.
    take_console();
    EXPECT_EQ(raised([&] { matprod<double>(c, F(a.data(), 3, 2), F(b.data(), 3), 'N'); }), kDimension);
    EXPECT_EQ(c.rows, 3u);
    take_console();
}

TEST(Products, DotAndAxpy)
{
    V a = {1, 2, 3}, b = {4, 5, 6};
    EXPECT_EQ(dot(F(a.data(), 3), F(b.data(), 3)), 32.0);
    EXPECT_EQ(dot(F(nullptr, 0), F(nullptr, 0)), 0.0);
    axpy(-1.0, F(a.data(), 3), F(b.data(), 3));
    EXPECT_EQ(b, (V{3, 3, 3}));
}
