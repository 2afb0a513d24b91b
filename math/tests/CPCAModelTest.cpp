/*
 * Exercises the principal component model: samples go in through AddSample or SetData, Compute
 * decomposes their scatter, and the results serve Project, BackProject, the explained variance and
 * the normalized projections. Adding samples marks the model dirty; a successful Compute clears
 * the mark, while a failed one leaves both the mark and the earlier components. Eigenvalues
 * ascend, so the strongest component is the last column. Input of the wrong size or with
 * non-finite values is refused before the state changes.
 */
#include "math/analysis/CPCAModel.h"
#include "math/tests/PlanarPresets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Orvik::Math::CPCAModel;
using Orvik::Math::Testing::CPlanarPresets;

// Samples ±s·e_k, whose scatter matrix is diag(2·s_k²).
CPCAModel AxisModel(const std::vector<double>& halfVariances)
{
    const int d = static_cast<int>(halfVariances.size());
    CPCAModel model(d);
    for (int k = 0; k < d; ++k)
    {
        // The pair of opposite signs keeps the mean at zero, so centring the samples leaves the
        // scatter diagonal.
        for (const double sign : {1.0, -1.0})
        {
            std::vector<double> sample(d, 0.0);
            // Both samples contribute s² = h / 2 and add up to h: for 7 each gives 3.5. The given
            // numbers are therefore the eigenvalues themselves.
            sample[k] = sign * std::sqrt(halfVariances[k] / 2.0);
            model.AddSample(sample);
        }
    }
    return model;
}

TEST(PCAExplainedVariance, SharesOfTheStrongestEigenvalues)
{
    CPCAModel model = AxisModel({1.0, 7.0, 2.0});
    ASSERT_TRUE(model.Compute());
    EXPECT_NEAR(model.GetEigenvalues()(0), 1.0, 1e-12);
    EXPECT_NEAR(model.GetEigenvalues()(1), 2.0, 1e-12);
    EXPECT_NEAR(model.GetEigenvalues()(2), 7.0, 1e-12);
    // The eigenvalues sum to 10, so the strongest two hold (7 + 2) / 10 = 0.9. A k above the
    // dimension counts as the whole, a k of zero or less as nothing.
    const struct
    {
        int k;
        double share;
    } cases[] = {{2, 0.9}, {1, 0.7}, {3, 1.0}, {5, 1.0}, {0, 0.0}, {-1, 0.0}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(model.GetExplainedVariance(c.k), c.share, 1e-12) << "k = " << c.k;
    }
}

TEST(PCAExplainedVariance, IsThePlainSumWhenNothingVaries)
{
    CPCAModel model(3);
    model.AddSample(std::vector<double>{0.5, 0.25, 1.0});
    model.AddSample(std::vector<double>{0.5, 0.25, 1.0});
    ASSERT_TRUE(model.Compute());
    // Equal samples have no scatter about their mean, so the total is 0, and dividing by it would
    // give NaN.
    EXPECT_EQ(model.GetExplainedVariance(2), 0.0);
    // No column varies: the projections come back unscaled.
    const Eigen::MatrixXd projections = model.GetNormalizedProjections();
    EXPECT_TRUE(projections.isApprox(model.GetData() * model.GetEigenvectors()));
}

TEST(PCAOfPlanarPresets, FindsThePlaneUpToReflection)
{
    const CPlanarPresets presets(6, 40, 3);
    CPCAModel model(0);
    presets.AddTo(model);
    ASSERT_TRUE(model.IsDirty());
    ASSERT_TRUE(model.Compute());
    EXPECT_FALSE(model.IsDirty());

    EXPECT_NEAR(model.GetExplainedVariance(2), 1.0, 1e-9);
    const Eigen::MatrixXd& v = model.GetEigenvectors();
    EXPECT_TRUE((v.transpose() * v).isIdentity(1e-12));
    EXPECT_TRUE(model.GetTransposedEigenvectors().isApprox(v.transpose()));
    // An eigenvector is fixed only up to its sign, so the dot product with the true direction may
    // be 1 or -1; the sign is kept to know which axes are mirrored below.
    const double sign1 = v.col(5).dot(presets.u);
    const double sign2 = v.col(4).dot(presets.w);
    EXPECT_NEAR(std::abs(sign1), 1.0, 1e-9);
    EXPECT_NEAR(std::abs(sign2), 1.0, 1e-9);

    // Normalised projections: a and b scaled to [0, 1], mirrored where the
    // solver chose the opposite sign.
    const Eigen::MatrixXd projections = model.GetNormalizedProjections();
    ASSERT_EQ(projections.rows(), 40);
    ASSERT_EQ(projections.cols(), 6);
    const auto [aMin, aMax] = std::minmax_element(presets.a.begin(), presets.a.end());
    const auto [bMin, bMax] = std::minmax_element(presets.b.begin(), presets.b.end());
    for (int i = 0; i < 40; ++i)
    {
        const double x = (presets.a[i] - *aMin) / (*aMax - *aMin);
        const double y = (presets.b[i] - *bMin) / (*bMax - *bMin);
        EXPECT_NEAR(projections(i, 5), sign1 > 0 ? x : 1.0 - x, 1e-9);
        EXPECT_NEAR(projections(i, 4), sign2 > 0 ? y : 1.0 - y, 1e-9);
    }
    // No tolerance here: the bounds hold exactly, also in the four columns where little but
    // rounding noise varies.
    EXPECT_GE(projections.minCoeff(), 0.0);
    EXPECT_LE(projections.maxCoeff(), 1.0);
}

TEST(PCAProjection, BackProjectionUndoesProjection)
{
    const CPlanarPresets presets(4, 10, 5);
    CPCAModel model(0);
    presets.AddTo(model);
    ASSERT_TRUE(model.Compute());
    std::vector<double> values{0.1, 0.7, -0.3, 0.25};
    ASSERT_TRUE(model.Project(values));
    // No mean is subtracted in the expected value, so Project is a plain product with the
    // eigenvectors, and their transpose undoes it.
    const Eigen::RowVectorXd expected = Eigen::RowVector4d(0.1, 0.7, -0.3, 0.25) * model.GetEigenvectors();
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_NEAR(values[j], expected(j), 1e-12);
    }
    ASSERT_TRUE(model.BackProject(values));
    EXPECT_NEAR(values[0], 0.1, 1e-12);
    EXPECT_NEAR(values[1], 0.7, 1e-12);
    EXPECT_NEAR(values[2], -0.3, 1e-12);
    EXPECT_NEAR(values[3], 0.25, 1e-12);
}

TEST(PCAModelState, DimensionChangeDropsTheSamples)
{
    CPCAModel model = AxisModel({1.0, 2.0});
    ASSERT_TRUE(model.Compute());
    // Setting the dimension it already has changes nothing: the 4 samples, two per axis, stay and
    // no new Compute is needed.
    ASSERT_TRUE(model.SetDimension(2));
    EXPECT_EQ(model.GetData().rows(), 4);
    EXPECT_FALSE(model.IsDirty());

    ASSERT_TRUE(model.SetDimension(3));
    EXPECT_EQ(model.GetDimension(), 3);
    EXPECT_EQ(model.GetData().size(), 0);
    EXPECT_EQ(model.GetEigenvectors().size(), 0);
    EXPECT_TRUE(model.IsDirty());
    // Nothing to compute from: stays dirty.
    EXPECT_FALSE(model.Compute());
    EXPECT_TRUE(model.IsDirty());
}

TEST(PCAModelState, SavedDataRestoresTheSameComponents)
{
    const CPlanarPresets presets(5, 12, 9);
    CPCAModel model(0);
    presets.AddTo(model);
    ASSERT_TRUE(model.Compute());
    const Eigen::MatrixXd& data = model.GetData();
    // Eigen stores a MatrixXd column by column, so the flat copy starts with the 12 values of the
    // first column. SetData has to read the same order for the exact comparison below to hold.
    const std::vector<double> saved(data.data(), data.data() + data.size());

    CPCAModel restored(5);
    ASSERT_TRUE(restored.SetData(12, 5, saved));
    EXPECT_TRUE(restored.IsDirty());
    ASSERT_TRUE(restored.Compute());
    EXPECT_EQ(restored.GetData(), data);
    EXPECT_TRUE(restored.GetEigenvalues().isApprox(model.GetEigenvalues()));
}

TEST(PCAMalformedInput, IsRefusedAndLeavesTheModelAsItWas)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    CPCAModel model = AxisModel({1.0, 2.0, 3.0});
    ASSERT_TRUE(model.Compute());
    const Eigen::MatrixXd data = model.GetData();
    const Eigen::MatrixXd components = model.GetEigenvectors();

    EXPECT_FALSE(model.SetDimension(-1));
    EXPECT_FALSE(model.AddSample(std::vector<double>{1.0, 2.0}));
    EXPECT_FALSE(model.AddSample(std::vector<double>{1.0, 2.0, 3.0, 4.0}));
    EXPECT_FALSE(model.AddSample(std::vector<double>{1.0, kNaN, 3.0}));
    EXPECT_FALSE(model.AddSample(std::vector<double>{1.0, 2.0, -kInf}));
    const std::vector<double> six(6, 0.5);
    EXPECT_FALSE(model.SetData(2, 2, six));
    EXPECT_FALSE(model.SetData(3, 3, six));
    EXPECT_FALSE(model.SetData(-2, 3, six));
    EXPECT_FALSE(model.SetData(2, -3, six));
    EXPECT_FALSE(model.SetData(2, 3, std::vector<double>{0, 0, 0, kNaN, 0, 0}));
    // 1 << 30 rows of 3 make 3221225472 values, more than a 32-bit int holds, so the size check
    // must not rely on a product taken in int.
    EXPECT_FALSE(model.SetData(1 << 30, 3, six));
    EXPECT_EQ(model.GetDimension(), 3);
    EXPECT_EQ(model.GetData(), data);
    EXPECT_FALSE(model.IsDirty());

    std::vector<double> values{1.0, 2.0};
    EXPECT_FALSE(model.Project(values));
    EXPECT_FALSE(model.BackProject(values));
    EXPECT_EQ(values, (std::vector<double>{1.0, 2.0}));

    // Values whose scatter overflows: no decomposition, the components stay.
    ASSERT_TRUE(model.AddSample(std::vector<double>{1e200, -1e200, 1e200}));
    // Each value is finite, so AddSample accepts it, but its square would be 1e400, beyond the
    // largest double of about 1.8e308.
    EXPECT_FALSE(model.Compute());
    EXPECT_TRUE(model.IsDirty());
    EXPECT_EQ(model.GetEigenvectors(), components);

    // No components yet.
    CPCAModel fresh(3);
    ASSERT_TRUE(fresh.AddSample(std::vector<double>{1.0, 2.0, 3.0}));
    std::vector<double> three{1.0, 2.0, 3.0};
    EXPECT_FALSE(fresh.Project(three));
    EXPECT_EQ(fresh.GetNormalizedProjections().size(), 0);
    EXPECT_EQ(fresh.GetExplainedVariance(2), 0.0);
}
} // namespace
