/*
 * Lays samples out on a plane spanned by the last two principal components and turns places on
 * that plane back into sample values. Rebuild must come first: it projects the model's data, adds
 * four corner points and triangulates the result. ProjectToMap then takes a sample to map
 * coordinates scaled by the stored ranges, while Synthesize goes the other way, blending the
 * corners of the triangle that holds the place. Both rewrite the caller's values in place and
 * refuse them when the sizes do not match.
 */
#include "math/analysis/CPCAMap.h"

#include "math/analysis/CDelaunayTriangulation.h"

#include <cmath>

namespace Orvik::Math
{
namespace
{
// Barycentric weights are rounded: a point on a triangle's edge, on the
// border of the map or at a sample may come out this far outside [0, 1] and
// still belongs to the triangle. A third weight smaller than this counts as 0.
constexpr double kWeightTolerance = 1e-6;

// NaN and infinite weights fail here, which makes Synthesize pass over triangles of zero area.
bool InUnitRange(double w)
{
    return w >= -kWeightTolerance && w <= 1.0 + kWeightTolerance;
}
} // namespace

CPCAMap::CPCAMap(const CPCAModel& model) : m_model(model) {}

void CPCAMap::Rebuild()
{
    const Eigen::MatrixXd& data = m_model.GetData();
    const Eigen::MatrixXd& components = m_model.GetEigenvectors();
    // The product below needs these sizes to agree. Leaving here or at the next check keeps the
    // previous map as it was.
    if (components.rows() != data.cols())
    {
        return;
    }
    const Eigen::MatrixXd projections = data * components;
    const Eigen::Index n = projections.rows();
    const Eigen::Index d = projections.cols();
    if (projections.size() == 0 || d < 2)
    {
        return;
    }
    const Eigen::Index first = d - 1;
    const Eigen::Index second = d - 2;
    m_min1 = projections.col(first).minCoeff();
    m_max1 = projections.col(first).maxCoeff();
    m_min2 = projections.col(second).minCoeff();
    m_max2 = projections.col(second).maxCoeff();

    // Samples keep their row numbers and the four corners follow as rows n to n + 3; Synthesize
    // tells them apart by comparing with n.
    m_points.resize(n + 4, d);
    m_points.topRows(n) = projections;

    // The last sample at each end of both ranges.
    Eigen::Index sMin1 = 0;
    Eigen::Index sMax1 = 0;
    Eigen::Index sMin2 = 0;
    Eigen::Index sMax2 = 0;
    for (Eigen::Index r = 0; r < n; ++r)
    {
        // Exact comparison works because the limits were taken from these same coefficients. If
        // rows 0 and 3 share the minimum, row 3 is kept.
        if (projections(r, first) == m_min1)
        {
            sMin1 = r;
        }
        if (projections(r, first) == m_max1)
        {
            sMax1 = r;
        }
        if (projections(r, second) == m_min2)
        {
            sMin2 = r;
        }
        if (projections(r, second) == m_max2)
        {
            sMax2 = r;
        }
    }

    // A corner takes its first coordinate from sample a and its second from
    // sample b; its other components blend the two, each weighted by how far
    // the corner lies from the other along the plane.
    const auto setCorner = [&](Eigen::Index row, Eigen::Index a, Eigen::Index b)
    {
        m_points(row, first) = projections(a, first);
        m_points(row, second) = projections(b, second);
        // With a = (0,3) and b = (4,0) the corner is (0,0), f = -3, g = -4 and h = 25. Sample a,
        // at distance 3, weighs 16/25 = 0.64 and b, at distance 4, weighs 0.36. If h is 0 both
        // samples sit on the corner and share equally.
        const double f = projections(b, second) - projections(a, second);
        const double g = projections(a, first) - projections(b, first);
        const double h = f * f + g * g;
        const double wa = h == 0.0 ? 0.5 : g * g / h;
        const double wb = h == 0.0 ? 0.5 : f * f / h;
        for (Eigen::Index j = 0; j < second; ++j)
        {
            m_points(row, j) = wa * projections(a, j) + wb * projections(b, j);
        }
    };
    // The corners let places beyond the samples' own hull still fall into a triangle.
    setCorner(n, sMin1, sMin2);
    setCorner(n + 1, sMax1, sMin2);
    setCorner(n + 2, sMin1, sMax2);
    setCorner(n + 3, sMax1, sMax2);

    // Point r is row r of m_points, so the triangle indices serve directly as rows. The vector is
    // declared before the triangulation, which refers to it without copying.
    std::vector<double> plane(static_cast<std::size_t>(2 * (n + 4)));
    for (Eigen::Index r = 0; r < n + 4; ++r)
    {
        plane[static_cast<std::size_t>(2 * r)] = m_points(r, first);
        plane[static_cast<std::size_t>(2 * r + 1)] = m_points(r, second);
    }
    const CDelaunayTriangulation triangulation(plane);
    m_triangles = triangulation.GetTriangles();
}

bool CPCAMap::Matches(std::span<double> values) const
{
    const Eigen::Index d = m_points.cols();
    // The last condition catches a model whose dimension has changed since the map was built.
    return d >= 2 && values.size() == static_cast<std::size_t>(d) && m_model.GetEigenvectors().rows() == d;
}

bool CPCAMap::ProjectToMap(std::span<double> values, double& x, double& y) const
{
    if (!Matches(values) || !m_model.Project(values))
    {
        return false;
    }
    const std::size_t d = values.size();
    x = 0.0;
    y = 0.0;
    // A range of zero width cannot be scaled, so both coordinates then stay 0. Otherwise results
    // are not clamped: limits -2 and 6 take 0 to 0.25 and 8 to 1.25.
    if (m_max1 != m_min1 && m_max2 != m_min2)
    {
        x = (values[d - 1] - m_min1) / (m_max1 - m_min1);
        y = (values[d - 2] - m_min2) / (m_max2 - m_min2);
    }
    return true;
}

// Returns the row of the sample that weighs most at the place, or -1 on a size mismatch or when no
// triangle holds it. In the latter case the remaining components keep the caller's values and are
// still back-projected.
int CPCAMap::Synthesize(double x, double y, std::span<double> values) const
{
    if (!Matches(values))
    {
        return -1;
    }
    const Eigen::Index d = m_points.cols();
    const Eigen::Index first = d - 1;
    const Eigen::Index second = d - 2;
    const std::size_t n = static_cast<std::size_t>(m_points.rows()) - 4;
    const double px = (m_max1 - m_min1) * x + m_min1;
    const double py = (m_max2 - m_min2) * y + m_min2;
    values[static_cast<std::size_t>(first)] = px;
    values[static_cast<std::size_t>(second)] = py;

    int result = -1;
    for (std::size_t t = 0; t + 2 < m_triangles.size(); t += 3)
    {
        const std::size_t t0 = m_triangles[t];
        const std::size_t t1 = m_triangles[t + 1];
        const std::size_t t2 = m_triangles[t + 2];
        const auto r0 = static_cast<Eigen::Index>(t0);
        const auto r1 = static_cast<Eigen::Index>(t1);
        const auto r2 = static_cast<Eigen::Index>(t2);
        const double x0 = m_points(r0, first);
        const double y0 = m_points(r0, second);
        const double x1 = m_points(r1, first);
        const double y1 = m_points(r1, second);
        const double x2 = m_points(r2, first);
        const double y2 = m_points(r2, second);

        // Barycentric weights. For vertices (0,0), (4,0), (0,4) and the place (1,1) the divisor is
        // 16, giving w0 = 0.5, w1 = 0.25 and w2 = 0.25.
        const double inverse = 1.0 / ((y0 - y2) * (x2 - x1) + (x0 - x2) * (y1 - y2));
        const double w0 = ((x2 - x1) * (py - y2) + (y1 - y2) * (px - x2)) * inverse;
        if (!InUnitRange(w0))
        {
            continue;
        }
        const double w1 = ((y2 - y0) * (px - x2) + (x0 - x2) * (py - y2)) * inverse;
        if (!InUnitRange(w1))
        {
            continue;
        }
        double w2 = 1.0 - w0 - w1;
        if (!InUnitRange(w2))
        {
            continue;
        }
        if (std::abs(w2) < kWeightTolerance)
        {
            w2 = 0.0;
        }

        for (Eigen::Index j = 0; j < second; ++j)
        {
            values[static_cast<std::size_t>(j)] =
                w1 * m_points(r1, j) + w0 * m_points(r0, j) + w2 * m_points(r2, j);
        }
        // The sample with the largest weight; corners never win.
        const bool sample0 = t0 < n;
        const bool sample1 = t1 < n;
        const bool sample2 = t2 < n;
        // Equal weights of samples 0 and 1 fall through to sample 0. With weights 0.3, 0.1 and
        // 0.6, where only the first vertex is a sample, the later branches still return it despite
        // the heavier corner.
        if (sample1 && (w1 > w0 || !sample0) && (w1 > w2 || !sample2))
        {
            result = static_cast<int>(t1);
        }
        else if (sample0 && w2 <= w0)
        {
            result = static_cast<int>(t0);
        }
        else if (sample2)
        {
            result = static_cast<int>(t2);
        }
        else if (sample0)
        {
            result = static_cast<int>(t0);
        }
        else
        {
            // A triangle of corners only: the first sample.
            result = 0;
        }
        // On an edge shared by two triangles the first one in the list decides.
        break;
    }
    m_model.BackProject(values);
    return result;
}
} // namespace Orvik::Math
