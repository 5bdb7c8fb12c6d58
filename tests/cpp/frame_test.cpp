// Frame: accessors, copy, the operand tests and gather.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "matrix/frame.h"
#include "r_session.h"
#include "raised.h"

using F = Frame<double>;

namespace {
// Compared verbatim, so the unbalanced parenthesis and the final newline are part of the expected
// text.
const std::string kWarning = "Warning::Frame<SCLR>::copy(const Frame<SCLR>& memory overlaps.\n";
}

TEST(Frame, MisuseRaisesTheDocumentedText)
{
    static double mem[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // 2 * 3 * 2 = 12 elements fill mem exactly, so index 11 is the last valid one.
    F m(mem, 2, 3, 2);
    F empty;
    F col(mem, 3);
    struct Case {
        const char* what;
        std::function<void()> action;
        std::string expected;
    };
    // Row and column are checked against their own extents, not against the storage: m(2, 0) would
    // land on data[2] and m(0, 3) on data[6], both inside mem, and still must fail.
    const std::vector<Case> cases = {
        {"idxcheck(false)", [] { idxcheck(false); }, kIndex},
        {"idxcheck(true)", [] { idxcheck(true); }, "none"},
        {"(i) at size()", [&] { m(12); }, kIndex},
        {"(i) last element", [&] { m(11); }, "none"},
        {"(i) on a null view with extents", [] { F(nullptr, 2, 2, 1)(0); }, kIndex},
        {"(i, j) row beyond", [&] { m(2, 0); }, kIndex},
        {"(i, j) column beyond", [&] { m(0, 3); }, kIndex},
        {"(i, j) null data", [] { F(nullptr, 2, 2, 1)(0, 0); }, kIndex},
        {"[] at mats", [&] { m[2]; }, kIndex},
        {"[] on the empty frame", [&] { empty[0]; }, kIndex},
        {"copy from empty", [&] { col.copy(empty); }, kIndex},
        {"copy into empty", [&] { empty.copy(col); }, kIndex},
        {"overlap empty first", [&] { overlap(empty, col); }, kIndex},
        {"overlap empty second", [&] { overlap(col, empty); }, kIndex},
        {"gather dest rows", [&] { gather(F(mem, 2), col, F(mem, 3)); }, kDimension},
        {"gather dest cols", [&] { gather(F(mem, 3, 2), col, F(mem, 3)); }, kDimension},
    };
    for (const Case& c : cases) EXPECT_EQ(raised(c.action), c.expected) << c.what;
    // Drops whatever the failing calls printed, so that it cannot show up in a later comparison of
    // console text.
    take_console();
}

TEST(Frame, LayoutAndMatrixViews)
{
    double mem[12];
    for (int i = 0; i < 12; ++i) mem[i] = i;
    F m(mem, 2, 3, 2);
    EXPECT_EQ(m.size(), 12u);
    EXPECT_EQ(m.matsize(), 6u);
    EXPECT_EQ(m(1, 2), 5.0);  // data[j * rows + i]
    // A matrix view shares the storage and starts matsize() elements further on, here at mem[6],
    // so last(1, 0) is mem[7].
    F last = m[1];
    EXPECT_EQ(last.data, mem + 6);
    EXPECT_EQ(last.rows, 2u);
    EXPECT_EQ(last.cols, 3u);
    EXPECT_EQ(last.mats, 1u);
    EXPECT_EQ(last(1, 0), 7.0);
    last.fill(-1.0);
    // The fill through the view must stop at its borders: mem[5] belongs to the first matrix and
    // keeps its value.
    EXPECT_EQ(mem[5], 5.0);
    EXPECT_EQ(mem[6], -1.0);
    EXPECT_EQ(mem[11], -1.0);
    F().fill(3.0);  // an empty frame is left alone
}

// The copy runs element by element from the lowest index, so with overlapping views it reads
// values it has already written. For dest one past src, mem[1] takes the 1, mem[2] then takes it
// from mem[1], and so on; a copy through a buffer would give 1, 1, 2, 3, 4 instead.
TEST(Frame, CopyBetweenShiftedViewsWarnsOnceAndRunsUpward)
{
    struct Case {
        int dest_offset, src_offset;
        std::vector<double> expected;
    };
    // dest one past src: every element becomes src's first; dest one before
    // src: values move down by one.
    const std::vector<Case> cases = {
        {1, 0, {1, 1, 1, 1, 1}},
        {0, 1, {2, 3, 4, 5, 5}},
    };
    for (const Case& c : cases) {
        // Rebuilt for each case because the copy changes it.
        std::vector<double> mem = {1, 2, 3, 4, 5};
        F dest(mem.data() + c.dest_offset, 4);
        F src(mem.data() + c.src_offset, 4);
        // Empties the console first, so the comparison below sees the text of this copy alone and
        // would notice a second warning.
        take_console();
        dest.copy(src);
        EXPECT_EQ(take_console(), kWarning) << c.dest_offset;
        EXPECT_EQ(mem, c.expected) << c.dest_offset;
    }
}

TEST(Frame, CopyOntoItselfOrDisjointPrintsNothing)
{
    std::vector<double> mem = {1, 2, 3, 4, 5, 6};
    F a(mem.data(), 3);
    take_console();
    // The same pointer with the same shape counts as a copy onto itself and is silent, unlike
    // other overlaps.
    a.copy(F(mem.data(), 3));
    EXPECT_EQ(take_console(), "");
    EXPECT_EQ(mem, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    // The source begins right after the last element of a, so the views touch without sharing an
    // element.
    a.copy(F(mem.data() + 3, 3));
    EXPECT_EQ(take_console(), "");
    EXPECT_EQ(mem, (std::vector<double>{4, 5, 6, 4, 5, 6}));
    // Same data but another shape is not "itself": it overlaps.
    F(mem.data(), 3, 1, 1).copy(F(mem.data(), 1, 3, 1));
    EXPECT_EQ(take_console(), kWarning);
}

// The destination's size sets the number of elements copied, whatever the size of the source.
TEST(Frame, CopyCountsByDestination)
{
    double s2[2] = {1, 2}, s3[3] = {1, 2, 3};
    double d3[3] = {9, 9, 9}, d2[2] = {9, 9};
    // The error comes at the third read, after two elements have been written; they stay written,
    // as the next checks show, so a failed copy can leave the destination partly changed.
    EXPECT_EQ(raised([&] { F(d3, 3).copy(F(s2, 2)); }), kIndex);
    EXPECT_EQ(d3[0], 1.0);
    EXPECT_EQ(d3[1], 2.0);
    EXPECT_EQ(d3[2], 9.0);
    // A longer source is no error: its third element is left unread.
    EXPECT_EQ(raised([&] { F(d2, 2).copy(F(s3, 3)); }), "none");
    EXPECT_EQ(d2[0], 1.0);
    EXPECT_EQ(d2[1], 2.0);
    // Shapes are not compared: a 2 x 2 source fills a 4 x 1 destination.
    double s4[4] = {1, 2, 3, 4}, d4[4] = {};
    F(d4, 4).copy(F(s4, 2, 2));
    EXPECT_EQ(d4[3], 4.0);
}

TEST(Frame, OverlapExtents)
{
    static double mem[20];
    struct Case {
        const char* what;
        F a, b;
        bool expected;
    };
    // The extent that counts is the first matrix of the frame that starts lower. F(mem, 2, 2, 3)
    // holds 12 elements, but its first matrix ends at mem[3], so a frame at mem + 5 does not
    // overlap it and one at mem + 3 does. Swapping the arguments must not change the answer.
    const std::vector<Case> cases = {
        {"equal pointers", F(mem, 1), F(mem, 1), true},
        {"equal pointers, other shapes", F(mem, 3, 2), F(mem, 1), true},
        {"adjacent columns", F(mem, 3), F(mem + 3, 3), false},
        {"adjacent columns, swapped", F(mem + 3, 3), F(mem, 3), false},
        {"starts on lo's last element", F(mem, 3), F(mem + 2, 3), true},
        {"starts on lo's last element, swapped", F(mem + 2, 3), F(mem, 3), true},
        {"inside the second matrix of lo", F(mem, 2, 2, 3), F(mem + 5, 2), false},
        {"inside the first matrix of lo", F(mem, 2, 2, 3), F(mem + 3, 2), true},
    };
    for (const Case& c : cases) EXPECT_EQ(overlap(c.a, c.b), c.expected) << c.what;
}

// The arguments are the result, the two factors and their transpose flags; the frames may share
// mem because shapes alone are compared.
TEST(Frame, PconformReturnsInnerDimensionOrPrintsSixLines)
{
    static double mem[16];
    take_console();
    // The 4 x 3 factor transposed is 3 x 4, which times 4 x 2 gives the 3 x 2 result with inner
    // dimension 4.
    EXPECT_EQ(pconform(F(mem, 3, 2), F(mem, 4, 3), F(mem, 4, 2), 'T', 'N'), 4u);
    EXPECT_EQ(pconform(F(mem, 3, 2), F(mem, 3, 4), F(mem, 2, 4), 'N', 'T'), 4u);
    // Any character but 'T' is the identity, and mats take no part.
    EXPECT_EQ(pconform(F(mem, 3, 2, 5), F(mem, 3, 4), F(mem, 4, 2, 2), 't', 'x'), 4u);
    EXPECT_EQ(take_console(), "");
    // The inner dimensions 3 and 2 differ, so the result is 0 and the shapes are printed as they
    // stand after the flags are applied.
    EXPECT_EQ(pconform(F(mem, 2, 2), F(mem, 2, 3), F(mem, 2, 2), 'N', 'N'), 0u);
    EXPECT_EQ(take_console(),
              "c_rows: 2\nc_cols: 2\nopa_rows: 2\nopa_cols: 3\nopb_rows: 2\nopb_cols: 2\n");
    // A conforming product with inner dimension 0 fails silently.
    EXPECT_EQ(pconform(F(mem, 2, 2), F(mem, 2, 0), F(mem, 0, 2), 'N', 'N'), 0u);
    // The return value 0 also stands for this conforming case; the empty console is what tells it
    // from a mismatch.
    EXPECT_EQ(take_console(), "");
}

// Indices are doubles counted from 0 and cut to whole numbers: 2.0 picks the third element, 12,
// and 0.7 picks the first, 10.
TEST(Frame, GatherSelectsRowsByTruncatedIndex)
{
    double src[3] = {10, 11, 12};
    double idx[2] = {2.0, 0.7};
    double dest[2] = {0, 0};
    gather(F(dest, 2), F(src, 3), F(idx, 2));
    EXPECT_EQ(dest[0], 12.0);
    EXPECT_EQ(dest[1], 10.0);

    struct Case {
        double index;
        std::string expected;
    };
    // The range has to be tested on the double itself, since converting NaN, 1e300 or -1.0 to an
    // unsigned integer is undefined in C++.
    const std::vector<Case> cases = {
        {3.0, kIndex},  // equal to src.rows
        {-1.0, kIndex},
        {-0.5, "none"},  // truncates to 0
        {NAN, kIndex},
        {1e300, kIndex},
    };
    for (const Case& c : cases) {
        double i1[1] = {c.index}, d1[1];
        EXPECT_EQ(raised([&] { gather(F(d1, 1), F(src, 3), F(i1, 1)); }), c.expected)
            << c.index;
    }
    // An empty index list with a 0 x 1 destination does nothing.
    EXPECT_EQ(raised([&] { gather(F(dest, 0), F(src, 3), F(idx, 0)); }), "none");
    // A source without columns cannot be read.
    double i0[1] = {0};
    // The row index 0 is in range here, so it is the missing column that raises the index error.
    EXPECT_EQ(raised([&] { gather(F(dest, 1), F(src, 3, 0), F(i0, 1)); }), kIndex);
}
