// Block: construction, deep copies, resize, clone and the 32-bit size guard.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "matrix/block.h"
#include "frame_values.h"
#include "r_session.h"
#include "raised.h"

using F = Frame<double>;
using B = Block<double>;

namespace {
void expect_shape(const B& b, uint32_t r, uint32_t c, uint32_t m, const std::string& what)
{
    EXPECT_EQ(b.rows, r) << what;
    EXPECT_EQ(b.cols, c) << what;
    EXPECT_EQ(b.mats, m) << what;
    EXPECT_EQ(b.storage.size(), size_t(r) * c * m) << what;
    if (b.storage.empty())
        EXPECT_EQ(b.data, nullptr) << what;
    else
        EXPECT_EQ(b.data, b.storage.data()) << what;
}
}

TEST(Block, KindConstructors)
{
    struct Case {
        std::string kind;
        uint32_t n;
        uint32_t rows, cols;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        {"1", 3, 3, 1, {1, 1, 1}},
        {"I", 3, 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"N", 4, 4, 1, {1, 2, 3, 4}},
        {"W", 4, 4, 1, {0, 1, 2, 3}},
        {"Nonsense is read by its first letter", 2, 2, 1, {1, 2}},
        {"x", 5, 1, 1, {0}},
        {"", 5, 1, 1, {0}},
        {"1", 0, 0, 1, {}},
        {"N", 0, 0, 1, {}},
        {"W", 0, 0, 1, {}},
        {"I", 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        B b(c.kind, c.n);
        std::string what = "'" + c.kind + "', " + std::to_string(c.n);
        expect_shape(b, c.rows, c.cols, 1, what);
        EXPECT_EQ(values(b), c.expected) << what;
    }
}

TEST(Block, ConstructorsOwnTheirStorage)
{
    B z(2, 3, 2);
    expect_shape(z, 2, 3, 2, "dimensions");
    EXPECT_EQ(values(z), std::vector<double>(12, 0.0));
    expect_shape(B(4), 4, 1, 1, "column");
    expect_shape(B(), 0, 0, 0, "default");

    double host[4] = {1, 2, 3, 4};
    B fromview(F(host, 2, 2));
    host[0] = 99;
    expect_shape(fromview, 2, 2, 1, "from view");
    EXPECT_EQ(values(fromview), (std::vector<double>{1, 2, 3, 4}));

    B deep(fromview);
    deep(0) = -1;
    expect_shape(deep, 2, 2, 1, "deep copy");
    EXPECT_EQ(fromview(0), 1.0);

    B assigned;
    assigned = deep;
    deep(1) = -2;
    expect_shape(assigned, 2, 2, 1, "assigned");
    EXPECT_EQ(values(assigned), (std::vector<double>{-1, 2, 3, 4}));

    B moved(std::move(assigned));
    expect_shape(moved, 2, 2, 1, "moved");
    expect_shape(assigned, 0, 0, 0, "moved from");

    EXPECT_EQ(raised([] { B b{F()}; expect_shape(b, 0, 0, 0, "from empty view"); }), "none");
}

TEST(Block, ResizeKeepsLeadingValuesAndCapacity)
{
    B b(2, 2, 1);
    for (uint32_t i = 0; i < 4; ++i) b(i) = i + 1.0;
    b.resize(3, 2, 1);
    expect_shape(b, 3, 2, 1, "grown");
    // Storage order is kept, so (i, j) positions are not.
    EXPECT_EQ(values(b), (std::vector<double>{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(b(0, 1), 4.0);

    size_t capacity = b.storage.capacity();
    const double* before = b.data;
    b.resize(1, 1, 1);
    expect_shape(b, 1, 1, 1, "shrunk");
    EXPECT_EQ(b(0), 1.0);
    EXPECT_EQ(b.storage.capacity(), capacity);
    EXPECT_EQ(b.data, before);
    // Growing back within the capacity does not move, and the new elements
    // are zero again.
    b.resize(2, 3, 1);
    EXPECT_EQ(b.data, before);
    EXPECT_EQ(values(b), (std::vector<double>{1, 0, 0, 0, 0, 0}));
    b.resize(0, 0, 0);
    expect_shape(b, 0, 0, 0, "emptied");
}

TEST(Block, CloneReshapesThenCopies)
{
    double host[6] = {1, 2, 3, 4, 5, 6};
    B b(5, 5, 1);
    b.clone(F(host, 3, 2));
    expect_shape(b, 3, 2, 1, "clone");
    EXPECT_EQ(values(b), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    // From an empty source: resized to empty, then the copy raises.
    EXPECT_EQ(raised([&] { b.clone(F()); }), kIndex);
    expect_shape(b, 0, 0, 0, "clone of empty");
    b.clone(F(host, 2));
    b.clone(b);  // onto itself: no change
    EXPECT_EQ(values(b), (std::vector<double>{1, 2}));
}

// Sizes are 32-bit: a shape whose element count does not fit must be
// refused rather than wrap round to a short allocation.
TEST(Block, ShapesBeyondThirtyTwoBitsAreRefused)
{
    struct Case {
        uint32_t rows, cols, mats;
    };
    const std::vector<Case> cases = {
        {65536, 65536, 1},      // wraps to exactly 0
        {65536, 65536, 0},      // rows x cols alone overflows
        {2, 1, 2147483649u},    // wraps to 2
        {4294967295u, 2, 1},
        {1, 65537, 65537},      // wraps to 131073
    };
    const std::string message =
        "other: Block too large: rows x cols x mats exceeds 4294967295 elements.\n";
    for (const Case& c : cases) {
        std::string what = std::to_string(c.rows) + " x " + std::to_string(c.cols) + " x " +
                           std::to_string(c.mats);
        EXPECT_EQ(raised([&] { B b(c.rows, c.cols, c.mats); }), message) << what;
        B kept(2, 1, 1);
        kept(1) = 7;
        EXPECT_EQ(raised([&] { kept.resize(c.rows, c.cols, c.mats); }), message) << what;
        expect_shape(kept, 2, 1, 1, what);
        EXPECT_EQ(kept(1), 7.0) << what;
    }
    EXPECT_THROW(B("I", 65536), std::length_error);
    // A view whose extents wrap cannot be cloned into a block either.
    B b;
    EXPECT_THROW(b.clone(F(nullptr, 65536, 65536, 1)), std::length_error);
}
