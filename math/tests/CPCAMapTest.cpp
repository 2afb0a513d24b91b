/*
 * Exercises the two-dimensional map built from a principal component model. The order is to add
 * samples, Compute the model, Rebuild the map, and then go from preset to map position with
 * ProjectToMap or back with Synthesize, which blends the triangle under the position and returns a
 * sample index, or -1 on failure. The map's points are the samples followed by four corner rows.
 * The map follows the model it was constructed with, so a model that changes afterwards needs
 * another Rebuild.
 */
#include "math/analysis/CPCAMap.h"
#include "math/analysis/CPCAModel.h"
#include "math/tests/PlanarPresets.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <vector>

namespace
{
using Orvik::Math::CPCAMap;
using Orvik::Math::CPCAModel;
using Orvik::Math::Testing::CPlanarPresets;

TEST(PCAMapOfPlanarPresets, ProjectsIntoTheUnitSquareAndSynthesizesTheSamples)
{
    for (unsigned seed = 1; seed <= 4; ++seed)
    {
        SCOPED_TRACE(seed);
        const CPlanarPresets presets(5, 30, seed);
        CPCAModel model(0);
        presets.AddTo(model);
        ASSERT_TRUE(model.Compute());
        CPCAMap map(model);
        map.Rebuild();
        // 30 samples plus the 4 corners. With 34 points the triangle count below is 68 - 8 - 2 =
        // 58, or 174 indices.
        ASSERT_EQ(map.GetPoints().rows(), 34);
        // Samples and corners all triangulated: 2n - h - 2, the hull being
        // the four corners and the four extreme samples on its edges.
        const auto& triangles = map.GetTriangles();
        EXPECT_EQ(std::set<std::size_t>(triangles.begin(), triangles.end()).size(), 34u);
        EXPECT_EQ(triangles.size(), 3u * (2 * 34 - 8 - 2));

        const Eigen::MatrixXd normalized = model.GetNormalizedProjections();
        for (int i = 0; i < 30; ++i)
        {
            // A copy, because ProjectToMap overwrites its argument with component coordinates. The
            // starting -1 for x and y would fail the range checks if nothing were written.
            std::vector<double> values = presets.samples[i];
            double x = -1.0;
            double y = -1.0;
            ASSERT_TRUE(map.ProjectToMap(values, x, y));
            // In the unit square up to rounding (the project action clamps).
            EXPECT_GE(x, -1e-12);
            EXPECT_LE(x, 1.0 + 1e-12);
            EXPECT_GE(y, -1e-12);
            EXPECT_LE(y, 1.0 + 1e-12);
            // Eigenvalues ascend, so the strongest component is the last column and gives x; the
            // one before it gives y.
            EXPECT_NEAR(x, normalized(i, 4), 1e-12);
            EXPECT_NEAR(y, normalized(i, 3), 1e-12);
            // The caller's values now hold the component coordinates.
            for (int j = 0; j < 5; ++j)
            {
                EXPECT_NEAR(values[j], map.GetPoints()(i, j), 1e-12);
            }

            std::vector<double> synthesized(5, 0.0);
            // At a sample's own position the whole weight falls on that sample, so its index comes
            // back together with its values.
            EXPECT_EQ(map.Synthesize(x, y, synthesized), i);
            for (int j = 0; j < 5; ++j)
            {
                EXPECT_NEAR(synthesized[j], presets.samples[i][j], 1e-9) << "sample " << i << " value " << j;
            }
        }
    }
}

TEST(PCAMapCorners, UnitSquareCornersAreTheCornerRows)
{
    const CPlanarPresets presets(4, 12, 7);
    CPCAModel model(0);
    presets.AddTo(model);
    ASSERT_TRUE(model.Compute());
    CPCAMap map(model);
    map.Rebuild();
    const Eigen::MatrixXd& points = map.GetPoints();
    // Corner rows follow the 12 samples with x running fastest: row = 12 + x + 2y, so (0, 1) is
    // row 14.
    const struct
    {
        double x;
        double y;
        Eigen::Index row;
    } cases[] = {{0, 0, 12}, {1, 0, 13}, {0, 1, 14}, {1, 1, 15}};
    for (const auto& c : cases)
    {
        std::vector<double> values(4, 0.0);
        const int nearest = map.Synthesize(c.x, c.y, values);
        // A corner is not a sample, so the index returned must still be that of a sample, not of a
        // corner row.
        EXPECT_GE(nearest, 0);
        EXPECT_LT(nearest, 12);
        // Projecting the synthesized preset gives its components again, and the two strongest,
        // columns 3 and 2, must be the corner's own.
        ASSERT_TRUE(model.Project(values));
        EXPECT_NEAR(values[3], points(c.row, 3), 1e-9) << c.x << ", " << c.y;
        EXPECT_NEAR(values[2], points(c.row, 2), 1e-9) << c.x << ", " << c.y;
    }
}

TEST(PCAMapOfThreeSamples, BlendsTheTriangleAndPicksTheHeaviestSample)
{
    const std::vector<std::vector<double>> samples{{0.0, 0.0, 0.0}, {4.0, 0.0, 1.0}, {1.0, 3.0, 0.5}};
    CPCAModel model(3);
    for (const auto& sample : samples)
    {
        model.AddSample(sample);
    }
    ASSERT_TRUE(model.Compute());
    CPCAMap map(model);
    map.Rebuild();
    ASSERT_EQ(map.GetPoints().rows(), 7);

    // The triangle of the three samples, in the map's vertex order.
    const auto& triangles = map.GetTriangles();
    std::size_t found = triangles.size();
    for (std::size_t t = 0; t < triangles.size(); t += 3)
    {
        // Indexes 0 to 2 are samples and 3 to 6 corners, so this passes only for a triangle free
        // of corners.
        if (triangles[t] < 3 && triangles[t + 1] < 3 && triangles[t + 2] < 3)
        {
            found = t;
        }
    }
    ASSERT_LT(found, triangles.size());
    // The map may list the vertices in another order than the samples were added, so the weights
    // and picked below count positions in this array.
    const std::size_t vertex[3] = {triangles[found], triangles[found + 1], triangles[found + 2]};

    // Weights of the triangle's vertices t0, t1, t2, and which one is picked.
    const struct
    {
        double w[3];
        int picked;
    } cases[] = {{{0.6, 0.3, 0.1}, 0}, {{0.2, 0.5, 0.3}, 1}, {{0.1, 0.2, 0.7}, 2}, {{0.3, 0.3, 0.4}, 2}};
    for (const auto& c : cases)
    {
        std::vector<double> target(3, 0.0);
        for (int k = 0; k < 3; ++k)
        {
            for (int j = 0; j < 3; ++j)
            {
                // With vertices in the order 0, 1, 2 the weights 0.6, 0.3, 0.1 give 0.3 * 4 + 0.1
                // * 1 = 1.3, then 0.1 * 3 = 0.3, then 0.3 * 1 + 0.1 * 0.5 = 0.35.
                target[j] += c.w[k] * samples[vertex[k]][j];
            }
        }
        std::vector<double> values = target;
        double x = 0.0;
        double y = 0.0;
        ASSERT_TRUE(map.ProjectToMap(values, x, y));
        std::vector<double> synthesized(3, 0.0);
        EXPECT_EQ(map.Synthesize(x, y, synthesized), static_cast<int>(vertex[c.picked]));
        // The weaker component is the blend of the samples' own, so the
        // synthesized preset is the blend of the three presets.
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_NEAR(synthesized[j], target[j], 1e-9);
        }
    }
}

TEST(PCAMapDegenerateSamples, IdenticalSamplesGiveNoTriangles)
{
    CPCAModel model(3);
    model.AddSample(std::vector<double>{0.5, 0.5, 0.5});
    model.AddSample(std::vector<double>{0.5, 0.5, 0.5});
    ASSERT_TRUE(model.Compute());
    CPCAMap map(model);
    map.Rebuild();
    EXPECT_TRUE(map.GetTriangles().empty());
    std::vector<double> values{0.5, 0.5, 0.5};
    // Start away from zero so that the zeros expected below must have been written: without spread
    // there is no range to scale by, yet the projection succeeds.
    double x = 1.0;
    double y = 1.0;
    ASSERT_TRUE(map.ProjectToMap(values, x, y));
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    std::vector<double> synthesized(3, 0.0);
    EXPECT_EQ(map.Synthesize(0.5, 0.5, synthesized), -1);
}

TEST(PCAMapMismatches, FailWithoutTouchingTheValues)
{
    const CPlanarPresets presets(4, 8, 2);
    CPCAModel model(0);
    presets.AddTo(model);
    CPCAMap map(model);

    // Not rebuilt yet, and no components to rebuild from.
    map.Rebuild();
    EXPECT_EQ(map.GetPoints().size(), 0);
    std::vector<double> values{1.0, 2.0, 3.0, 4.0};
    double x = -1.0;
    double y = -1.0;
    EXPECT_FALSE(map.ProjectToMap(values, x, y));
    EXPECT_EQ(map.Synthesize(0.5, 0.5, values), -1);
    EXPECT_EQ(values, (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
    EXPECT_EQ(x, -1.0);

    ASSERT_TRUE(model.Compute());
    map.Rebuild();
    ASSERT_EQ(map.GetPoints().rows(), 12);
    // Too few or too many values.
    std::vector<double> three{1.0, 2.0, 3.0};
    std::vector<double> five{1.0, 2.0, 3.0, 4.0, 5.0};
    EXPECT_FALSE(map.ProjectToMap(three, x, y));
    EXPECT_EQ(map.Synthesize(0.5, 0.5, five), -1);
    EXPECT_EQ(three, (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(five, (std::vector<double>{1.0, 2.0, 3.0, 4.0, 5.0}));

    // The model changed dimension after the map was built: the old map no
    // longer matches its components.
    const CPlanarPresets wider(5, 8, 2);
    wider.AddTo(model);
    ASSERT_TRUE(model.Compute());
    // Four values fit the old map but not the model, which now has five dimensions; the five
    // values further down fit the model but not the map. Both are refused until Rebuild brings the
    // two together.
    EXPECT_FALSE(map.ProjectToMap(values, x, y));
    EXPECT_EQ(map.Synthesize(0.5, 0.5, values), -1);
    std::vector<double> fiveValues(5, 0.0);
    EXPECT_FALSE(map.ProjectToMap(fiveValues, x, y));
    EXPECT_EQ(map.Synthesize(0.5, 0.5, fiveValues), -1);
    EXPECT_EQ(values, (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
    EXPECT_EQ(fiveValues, std::vector<double>(5, 0.0));
    map.Rebuild();
    EXPECT_EQ(map.GetPoints().cols(), 5);
    EXPECT_GE(map.Synthesize(0.5, 0.5, fiveValues), 0);
}
} // namespace
