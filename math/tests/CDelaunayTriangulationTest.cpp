/*
 * Tests the triangulation of points given as one flat array of alternating x and y. Most tests
 * build a point set, construct the triangulation from it and hand both to one checker, which
 * verifies the half-edge links, the orientation and the empty circumcircles; they then compare
 * counts known from geometry. Vertex numbers are point indices, while half-edge numbers are
 * positions in the triangle array, three in a row for each triangle. The sets cover random points,
 * grids, degenerate input, duplicates and non-finite coordinates.
 */
#include "math/analysis/CDelaunayTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
using Orvik::Math::CDelaunayTriangulation;
constexpr std::size_t kNone = CDelaunayTriangulation::kNone;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Gives 2 * n values, x and y in turn. The seed is fixed by the caller, so a failing set can be
// built again.
std::vector<double> RandomPoints(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    std::vector<double> points(2 * n);
    for (double& value : points)
    {
        value = coordinate(random);
    }
    return points;
}

// Twice the signed area of the triangle a, b, c: positive when they turn counterclockwise with y
// pointing up, negative when clockwise, zero when collinear. For (0,0), (4,1), (1,3) it is 4 * 3 -
// 1 * 1 = 11.
double Cross(const std::vector<double>& p, std::size_t a, std::size_t b, std::size_t c)
{
    return (p[2 * b] - p[2 * a]) * (p[2 * c + 1] - p[2 * a + 1]) -
           (p[2 * b + 1] - p[2 * a + 1]) * (p[2 * c] - p[2 * a]);
}

std::size_t NextHalfedge(std::size_t e)
{
    // The three half-edges of a triangle follow each other and wrap within it: 3 leads to 4, 4 to
    // 5, and 5 back to 3.
    return e % 3 == 2 ? e - 2 : e + 1;
}

std::size_t HullSize(const CDelaunayTriangulation& triangulation)
{
    const std::size_t start = triangulation.GetHullStart();
    std::size_t size = 0;
    std::size_t e = start;
    do
    {
        ++size;
        // The hull is a circular list indexed by point. The size limit in the loop condition ends
        // the walk if a broken list never returns to the start; the result is then larger than the
        // list and fails the caller's comparison.
        e = triangulation.GetHullNext()[e];
    } while (e != start && size <= triangulation.GetHullNext().size());
    return size;
}

std::set<std::size_t> Vertices(const CDelaunayTriangulation& triangulation)
{
    const auto& triangles = triangulation.GetTriangles();
    // The set drops repeats, so its size is the number of different points used as corners.
    return {triangles.begin(), triangles.end()};
}

// Every structural and geometric property a triangulation of these points
// must have: indices in range, one orientation, half-edges that pair up with
// reversed vertices, hull edges referring to no triangle, and no point of the
// set strictly inside any circumcircle (checked by brute force, with a
// tolerance relative to the circle).
void ExpectValidDelaunay(const std::vector<double>& p, const CDelaunayTriangulation& triangulation)
{
    const auto& triangles = triangulation.GetTriangles();
    const auto& halfedges = triangulation.GetHalfedges();
    const std::size_t n = p.size() / 2;
    // A failed ASSERT leaves only this function; the calling test goes on with its own checks.
    ASSERT_EQ(triangles.size() % 3, 0u);
    ASSERT_EQ(halfedges.size(), triangles.size());
    std::size_t hullEdges = 0;
    for (std::size_t e = 0; e < triangles.size(); ++e)
    {
        ASSERT_LT(triangles[e], n);
        const std::size_t opposite = halfedges[e];
        if (opposite == kNone)
        {
            ++hullEdges;
            continue;
        }
        ASSERT_LT(opposite, halfedges.size());
        EXPECT_EQ(halfedges[opposite], e);
        // Half-edge e runs from triangles[e] to the corner of the next half-edge. Its partner
        // joins the same two points in the opposite direction, so the start of one is the end of
        // the other.
        EXPECT_EQ(triangles[e], triangles[NextHalfedge(opposite)]);
        EXPECT_EQ(triangles[NextHalfedge(e)], triangles[opposite]);
    }
    if (!triangles.empty())
    {
        // A closed hull has as many edges as points, so the unpaired half-edges must equal the
        // length of the hull list.
        EXPECT_EQ(hullEdges, HullSize(triangulation));
    }
    for (std::size_t t = 0; t < triangles.size(); t += 3)
    {
        const std::size_t a = triangles[t];
        const std::size_t b = triangles[t + 1];
        const std::size_t c = triangles[t + 2];
        // Corners must run clockwise, and a flat triangle fails as well. This has to come before
        // the circle is computed, because the division by the same cross product needs it to be
        // nonzero.
        ASSERT_LT(Cross(p, a, b, c), 0.0) << "triangle " << t / 3;
        const double ax = p[2 * a];
        const double ay = p[2 * a + 1];
        const double dx = p[2 * b] - ax;
        const double dy = p[2 * b + 1] - ay;
        const double ex = p[2 * c] - ax;
        const double ey = p[2 * c + 1] - ay;
        const double bl = dx * dx + dy * dy;
        const double cl = ex * ex + ey * ey;
        // With a as the origin, this factor turns the squared side lengths into the circumcentre.
        // For (0,0), (0,1), (1,0) it is 0.5 / -1 = -0.5, which gives the centre (0.5, 0.5).
        const double d = 0.5 / (dx * ey - dy * ex);
        const double cx = ax + (ey * bl - dy * cl) * d;
        const double cy = ay + (dx * cl - ex * bl) * d;
        const double radius = std::hypot(ax - cx, ay - cy);
        for (std::size_t i = 0; i < n; ++i)
        {
            // Skipped points are no part of the triangulation, and a NaN distance would fail the
            // comparison below.
            if (!std::isfinite(p[2 * i]) || !std::isfinite(p[2 * i + 1]))
            {
                continue;
            }
            // The corners themselves and other points on the same circle are at a distance of
            // about the radius, and rounding may put them just inside. The factor allows for that.
            EXPECT_GE(std::hypot(p[2 * i] - cx, p[2 * i + 1] - cy), radius * (1.0 - 1e-9))
                << "point " << i << " inside the circumcircle of triangle " << t / 3;
        }
    }
}

class DelaunayOfRandomSets : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(DelaunayOfRandomSets, IsDelaunayWithEveryPointAndTheEulerCount)
{
    const std::size_t n = GetParam();
    for (unsigned seed = 1; seed <= 5; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<double> points = RandomPoints(n, seed);
        const CDelaunayTriangulation triangulation(points);
        ExpectValidDelaunay(points, triangulation);
        ASSERT_EQ(Vertices(triangulation).size(), n);
        // Euler's formula for n points of which h are on the hull: 2n - h - 2 triangles. Four
        // points give 2 triangles when all are on the hull and 3 when one lies inside.
        EXPECT_EQ(triangulation.GetTriangles().size() / 3, 2 * n - HullSize(triangulation) - 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DelaunayOfRandomSets, ::testing::Values(3u, 4u, 10u, 100u, 600u));

TEST(DelaunayOfGrids, KeepsCollinearHullPointsAndCocircularSquares)
{
    std::vector<double> points;
    for (int row = 0; row < 8; ++row)
    {
        for (int column = 0; column < 9; ++column)
        {
            points.push_back(column);
            points.push_back(row);
        }
    }
    const CDelaunayTriangulation triangulation(points);
    ExpectValidDelaunay(points, triangulation);
    EXPECT_EQ(Vertices(triangulation).size(), 72u);
    // The border of 9 by 8 points holds 2 * (8 + 7) = 30 of them. Keeping only the four corners of
    // the rectangle would drop the collinear ones.
    EXPECT_EQ(HullSize(triangulation), 30u);
    // There are 7 * 8 unit squares with two triangles each, 112 in all, which agrees with 2 * 72 -
    // 30 - 2.
    EXPECT_EQ(triangulation.GetTriangles().size() / 3, 2u * 7u * 8u);
}

TEST(DelaunaySmallSets, ThreePointsGiveOneClockwiseTriangleInAnyOrder)
{
    const std::array<std::array<double, 2>, 3> corners{{{0.0, 0.0}, {4.0, 1.0}, {1.0, 3.0}}};
    // The order must start sorted, since next_permutation stops after the last arrangement; from
    // here it goes through all six.
    std::array<int, 3> order{0, 1, 2};
    do
    {
        std::vector<double> points;
        for (const int i : order)
        {
            points.push_back(corners[i][0]);
            points.push_back(corners[i][1]);
        }
        const CDelaunayTriangulation triangulation(points);
        const auto& triangles = triangulation.GetTriangles();
        ASSERT_EQ(triangles.size(), 3u);
        // In the listed order the corners turn counterclockwise, so for half of the orders the
        // triangulation has to swap two of them.
        EXPECT_LE(Cross(points, triangles[0], triangles[1], triangles[2]), 0.0);
        EXPECT_EQ(Vertices(triangulation).size(), 3u);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(DelaunaySmallSets, SquareGivesTwoTriangles)
{
    const std::vector<double> points{0, 0, 1, 0, 1, 1, 0, 1};
    const CDelaunayTriangulation triangulation(points);
    ExpectValidDelaunay(points, triangulation);
    // The four corners lie on one circle, so either diagonal is valid. Only the number of entries
    // is checked, two triangles of three corners.
    EXPECT_EQ(triangulation.GetTriangles().size(), 6u);
}

TEST(DelaunayDegenerateSets, GiveNoTriangles)
{
    // None of these sets yields a triangle with finite measures. In the last case the corners do
    // span an area, but differences such as 1e308 - -1e308 exceed the range of double and become
    // infinite.
    const struct
    {
        const char* name;
        std::vector<double> points;
    } cases[] = {
        {"no point", {}},
        {"one point", {1, 2}},
        {"two points", {1, 2, 3, 4}},
        {"two points and a stray value", {1, 2, 3, 4, 5}},
        {"coincident points", {1, 1, 1, 1, 1, 1, 1, 1}},
        {"two distinct points repeated", {0, 0, 1, 1, 0, 0, 1, 1, 0, 0}},
        {"collinear points", {0, 0, 3, 3, 1, 1, 2, 2, -5, -5}},
        {"collinear on an axis", {0, 2, 0, 7, 0, -1, 0, 4}},
        {"two finite points among non-finite ones", {kNaN, 0, 1, 1, kInf, 2, 3, 4, 0, -kInf}},
        {"distances that overflow", {1e308, 1e308, -1e308, -1e308, 1e308, -1e308, -1e308, 1e308}},
    };
    for (const auto& c : cases)
    {
        const CDelaunayTriangulation triangulation(c.points);
        // Empty results must come back as empty arrays, since the constructor has no other way in
        // these tests to report a set without triangles.
        EXPECT_TRUE(triangulation.GetTriangles().empty()) << c.name;
        EXPECT_TRUE(triangulation.GetHalfedges().empty()) << c.name;
    }
}

TEST(DelaunayDegenerateSets, CollinearPointsWithOneOffTheLineFanOut)
{
    const std::vector<double> points{0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 2, 1};
    const CDelaunayTriangulation triangulation(points);
    ExpectValidDelaunay(points, triangulation);
    EXPECT_EQ(Vertices(triangulation).size(), 6u);
    // All six points are on the hull, the three inner ones of the line included: 2 * 6 - 6 - 2 = 4
    // triangles, or 12 entries.
    EXPECT_EQ(triangulation.GetTriangles().size(), 12u);
}

TEST(DelaunayDuplicates, OnlyOneOfCoincidentPointsIsAVertex)
{
    std::vector<double> points = RandomPoints(50, 11);
    // Copies of points 3, 17 and 40, one of them twice.
    for (const std::size_t i : {3u, 17u, 40u, 17u})
    {
        // Passing push_back an element of the same vector is allowed even when it reallocates. The
        // copies get the indices 50 to 53 in the order of the list.
        points.push_back(points[2 * i]);
        points.push_back(points[2 * i + 1]);
    }
    const CDelaunayTriangulation triangulation(points);
    ExpectValidDelaunay(points, triangulation);
    const std::set<std::size_t> vertices = Vertices(triangulation);
    EXPECT_EQ(vertices.size(), 50u);
    for (const auto& group : {std::vector<std::size_t>{3, 50}, {17, 51, 53}, {40, 52}})
    {
        // Which of the coincident points becomes the vertex is left open; exactly one of each
        // group must.
        const auto used =
            std::count_if(group.begin(), group.end(), [&](std::size_t i) { return vertices.count(i); });
        EXPECT_EQ(used, 1) << "copies of point " << group[0];
    }
}

TEST(DelaunayDuplicates, PointNearAHullVertexIsLeftOut)
{
    // A square with its centre; the last point is 4e-15 beyond a corner,
    // several rounding steps away (so no exact duplicate), but its squared
    // distance to that hull vertex is far below 1e-20 of the squared diagonal.
    const std::vector<double> points{2, 2, 0, 0, 4, 0, 4, 4, 0, 4, 4 + 4e-15, 4 + 4e-15};
    const CDelaunayTriangulation triangulation(points);
    ExpectValidDelaunay(points, triangulation);
    // Five points remain, four of them on the hull: 2 * 5 - 4 - 2 = 4 triangles around the centre.
    EXPECT_EQ(triangulation.GetTriangles().size(), 12u);
    EXPECT_EQ(Vertices(triangulation).count(5), 0u);
}

TEST(DelaunayNonFinitePoints, AreSkippedAndTheOthersKeepTheirIndices)
{
    const std::vector<double> finite = RandomPoints(200, 23);
    // Non-finite points spread through the array, the first one included.
    const std::vector<std::array<double, 2>> bad{{kNaN, 1.0},  {2.0, kNaN},  {kInf, 0.0},
                                                 {0.0, -kInf}, {kNaN, kNaN}, {-kInf, kInf}};
    std::vector<double> mixed;
    std::vector<std::size_t> original;
    std::size_t next = 0;
    for (std::size_t k = 0; k < 200; ++k)
    {
        // Inserts a bad point before the finite points 0, 40, 80, 120 and 160. The sixth is
        // appended after the loop, so the array also ends with one.
        if (k % 40 == 0 && next < bad.size())
        {
            mixed.push_back(bad[next][0]);
            mixed.push_back(bad[next][1]);
            ++next;
        }
        // Records where finite point k lands in the mixed array, after any bad point was inserted.
        // Point 0 gets index 1, and point 40, with two bad ones before it, gets 42.
        original.push_back(mixed.size() / 2);
        mixed.push_back(finite[2 * k]);
        mixed.push_back(finite[2 * k + 1]);
    }
    mixed.push_back(bad.back()[0]);
    mixed.push_back(bad.back()[1]);

    const CDelaunayTriangulation reference(finite);
    const CDelaunayTriangulation triangulation(mixed);
    ExpectValidDelaunay(mixed, triangulation);
    EXPECT_EQ(Vertices(triangulation).size(), 200u);
    // The count uses the 200 finite points, not the size of the mixed array.
    EXPECT_EQ(triangulation.GetTriangles().size() / 3, 2 * 200 - HullSize(triangulation) - 2);
    // The same triangles as without the non-finite points, under the
    // original indices.
    const auto& expected = reference.GetTriangles();
    const auto& actual = triangulation.GetTriangles();
    // The sizes must agree before the loop, which reads both arrays with one index.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t e = 0; e < expected.size(); ++e)
    {
        EXPECT_EQ(actual[e], original[expected[e]]) << "entry " << e;
    }
    // Half-edges refer to positions in the triangle array and not to points, so they must be equal
    // without any translation of indices.
    EXPECT_EQ(triangulation.GetHalfedges(), reference.GetHalfedges());
}
} // namespace
