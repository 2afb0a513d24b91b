/*
 * Checks the point, size and rectangle records by comparing values after each operation. Intersect
 * and Exclude run from tables, so a new case is one row of operands and expected result. A
 * rectangle is an origin with extents, and its right and bottom edges, x + width and y + height,
 * lie just outside its area, which settles the touching cases. PrintTo stands in the rectangle's
 * own namespace because the test framework finds it by argument-dependent lookup.
 */
#include "foundation/core/C2DRectangle.h"
#include "foundation/core/C2DDoublePoint.h"
#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DSize.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace Orvik::Core
{
// Lets the test framework print rectangles in failure messages.
void PrintTo(const C2DRectangle& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
} // namespace Orvik::Core

namespace
{
using Orvik::Core::C2DDoublePoint;
using Orvik::Core::C2DPoint;
using Orvik::Core::C2DRectangle;
using Orvik::Core::C2DSize;

TEST(PointAndSizeRecords, CompareOffsetAndNegateComponentWise)
{
    C2DPoint p(3, -4);
    EXPECT_FALSE(p != C2DPoint(3, -4));
    EXPECT_TRUE(p != C2DPoint(3, 4));
    EXPECT_TRUE(p != C2DPoint(2, -4));
    p.Offset(C2DPoint(10, 20));
    EXPECT_EQ(p, C2DPoint(13, 16));
    p.Negate();
    EXPECT_EQ(p, C2DPoint(-13, -16));
    p.Set(7, 8);
    EXPECT_EQ(p, C2DPoint(7, 8));

    C2DSize s(75, 23);
    EXPECT_TRUE(s != C2DSize(75, 24));
    s.Offset(C2DSize(-5, 2));
    EXPECT_EQ(s, C2DSize(70, 25));
    s.Negate();
    EXPECT_EQ(s, C2DSize(-70, -25));
    s.Set(-1, -1);
    EXPECT_FALSE(s != C2DSize(-1, -1));

    C2DDoublePoint d;
    d.SetDoublePoint(0.5, -2.25);
    // Exact comparison works because 0.5 and -2.25 have exact binary forms.
    EXPECT_EQ(d.x, 0.5);
    EXPECT_EQ(d.y, -2.25);
}

TEST(RectangleConstruction, FromPositionAndSizeOrInclusiveCorners)
{
    EXPECT_EQ(C2DRectangle(C2DPoint(1, 2), C2DSize(3, 4)), C2DRectangle(1, 2, 3, 4));
    EXPECT_EQ(C2DRectangle(C2DPoint(2, 3), C2DPoint(2, 3)), C2DRectangle(2, 3, 1, 1));
    // Both corners belong to the area, so the width is 9 - 0 + 1 = 10 and the height 4 - 0 + 1 =
    // 5.
    EXPECT_EQ(C2DRectangle(C2DPoint(0, 0), C2DPoint(9, 4)), C2DRectangle(0, 0, 10, 5));
    C2DRectangle r;
    r.Set(5, 6, 7, 8);
    EXPECT_EQ(r, C2DRectangle(5, 6, 7, 8));
}

struct IntersectCase
{
    C2DRectangle a;
    C2DRectangle b;
    C2DRectangle expected;
};

TEST(RectangleIntersect, KeepsTheCommonAreaOrAnEmptyRectangleAtTheLargerOrigin)
{
    // The origin is the larger of the two and the extent runs to the smaller far edge, but not
    // below zero. Row one gives min(10, 15) - 5 = 5; row two gives min(10, 25) - 20 = -10, so
    // width 0, while its height stays 5. In the last row the second right edge does not fit in an
    // int.
    const IntersectCase cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {20, 0, 5, 5}, {20, 0, 0, 5}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},
        {{0, 0, 10, 10}, {0, 20, 5, 5}, {0, 20, 5, 0}},
        {{INT_MIN, 0, INT_MAX, 10}, {INT_MAX - 5, 0, INT_MAX, 10}, {INT_MAX - 5, 0, 0, 10}},
    };
    for (const auto& c : cases)
    {
        C2DRectangle result;
        result.Intersect(c.a, c.b);
        EXPECT_EQ(result, c.expected);
        result.Intersect(c.b, c.a);
        EXPECT_EQ(result, c.expected);
    }
}

TEST(RectangleIntersect, ResultMayBeOneOfTheOperands)
{
    C2DRectangle r(0, 0, 10, 10);
    // The result is also an operand: storing x = 5 before working out the old right edge would
    // give 15 instead of 10, and a width of 10.
    r.Intersect(r, C2DRectangle(5, 5, 10, 10));
    EXPECT_EQ(r, C2DRectangle(5, 5, 5, 5));
}

TEST(RectangleNormalize, TurnsNegativeExtentsPositive)
{
    C2DRectangle r(10, 10, -4, -6);
    r.Normalize();
    // The origin moves by the negative extent: 10 - 4 = 6 and 10 - 6 = 4.
    EXPECT_EQ(r, C2DRectangle(6, 4, 4, 6));
    r.Normalize();
    EXPECT_EQ(r, C2DRectangle(6, 4, 4, 6));
}

struct ExcludeCase
{
    C2DRectangle other;
    C2DRectangle expected;
};

TEST(RectangleExclude, CutsOffWhatLeavesOneRectangle)
{
    const C2DRectangle r(0, 0, 10, 10);
    // A cut happens only when the other rectangle spans a full side. In row one the top moves to
    // -5 + 8 = 3, leaving height 7. When all is covered, the top moves to -1 + 12 = 11 and the
    // height stops at 0 instead of -1.
    const ExcludeCase cases[] = {
        {{-5, -5, 20, 8}, {0, 3, 10, 7}},   // covers the top band
        {{-5, 6, 20, 10}, {0, 0, 10, 6}},   // covers the bottom band
        {{5, -5, 20, 20}, {0, 0, 5, 10}},   // covers the right band
        {{-5, -5, 8, 20}, {3, 0, 7, 10}},   // covers the left band
        {{-1, -1, 12, 12}, {0, 11, 10, 0}}, // covers all of it
        {{-5, 3, 20, 2}, {0, 0, 10, 10}},   // band across the middle
        {{3, -5, 2, 20}, {0, 0, 10, 10}},   // vertical band across the middle
        {{5, 2, 20, 5}, {0, 0, 10, 10}},    // right part, not the full height
        {{2, 2, 3, 3}, {0, 0, 10, 10}},     // hole inside
        {{20, 20, 5, 5}, {0, 0, 10, 10}},   // apart
        {{10, -5, 5, 20}, {0, 0, 10, 10}},  // touches the right edge only
    };
    for (const auto& c : cases)
    {
        C2DRectangle result = r;
        result.Exclude(c.other);
        EXPECT_EQ(result, c.expected) << "excluding (" << c.other.x << ", " << c.other.y << ", "
                                      << c.other.width << ", " << c.other.height << ")";
    }
}
} // namespace
