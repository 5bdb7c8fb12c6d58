// hsubeq and colprodeq: recycling of b, and their shape and overlap tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linalg/linalg.h"
#include "raised.h"

using F = Frame<double>;
using V = std::vector<double>;

// b is scaled by the last argument, subtracted from a in place and reused from its start when it
// runs out: 10 - 2 * 1, 20 - 2 * 2, 30 - 2 * 1, 40 - 2 * 2.
TEST(Elementwise, HsubeqRecyclesB)
{
    V a = {10, 20, 30, 40}, b = {1, 2};
    F out = hsubeq(F(a.data(), 4), F(b.data(), 2), 2.0);
    EXPECT_EQ(out.data, a.data());
    EXPECT_EQ(a, (V{8, 16, 28, 36}));
    // Only the first matrix of each takes part.
    V s = {10, 20, 30, 40}, t = {1, 100};
    // The 1 is taken from both columns of the first matrix; the 100 belongs to the second matrix
    // of t and is not used.
    hsubeq(F(s.data(), 1, 2, 2), F(t.data(), 1, 1, 2), 1.0);
    EXPECT_EQ(s, (V{9, 19, 30, 40}));
}

// Column j is multiplied by b[j % 2], so columns 0 and 2 get 10 and columns 1 and 3 get -1.
TEST(Elementwise, ColprodeqScalesColumns)
{
    V a = {1, 2, 3, 4, 5, 6, 7, 8}, b = {10, -1};
    F out = colprodeq(F(a.data(), 2, 4), F(b.data(), 2));
    EXPECT_EQ(out.data, a.data());
    EXPECT_EQ(a, (V{10, 20, -3, -4, 50, 60, -7, -8}));
}

TEST(Elementwise, ShapeAndOverlapErrors)
{
    // Static storage lets the lambdas below use mem without a capture.
    static double mem[16];
    struct Case {
        const char* what;
        std::string got, expected;
    };
    // The overlap cases have lengths that conform, so the shared element is the sole reason for
    // the error. In the last case b is a row of two just past the ten elements of a, which is
    // accepted.
    const std::vector<Case> cases = {
        {"hsubeq 3 by 2", raised([] { hsubeq(F(mem, 3), F(mem + 8, 2), 1.0); }), kDimension},
        {"hsubeq overlap", raised([] { hsubeq(F(mem, 3), F(mem + 2, 1), 1.0); }), kOverlap},
        {"hsubeq empty b", raised([] { hsubeq(F(mem, 3), F(), 1.0); }), kIndex},
        {"colprodeq 3 columns by 2", raised([] { colprodeq(F(mem, 2, 3), F(mem + 8, 2)); }), kDimension},
        {"colprodeq overlap", raised([] { colprodeq(F(mem, 2, 2), F(mem + 3, 2)); }), kOverlap},
        {"colprodeq 2 columns by 2", raised([] { colprodeq(F(mem, 5, 2), F(mem + 10, 1, 2)); }), "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}
