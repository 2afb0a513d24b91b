#pragma once

#include "math/analysis/CPCAModel.h"

#include <Eigen/Dense>

#include <cstddef>
#include <span>
#include <vector>

namespace Orvik::Math
{
// Lays the samples of a model out on the plane of its two strongest
// components, with four corner points spanning the samples' range, and
// triangulates them. It then maps parameter values to a point of the unit
// square and back, blending the samples of the triangle that holds a point.
class CPCAMap
{
public:
    // The model must outlive the map.
    explicit CPCAMap(const CPCAModel& model);

    // Recomputes points, ranges and triangles from the model's samples and
    // components. Leaves the map unchanged when there are no samples, fewer
    // than two dimensions or no components for the samples' dimension.
    void Rebuild();

    // Replaces the values by their component coordinates and gives their
    // place on the map, (0, 0) when the samples' range is degenerate. False,
    // and nothing touched, when the map is empty or the values do not match
    // the dimension of the map and of the model's components.
    bool ProjectToMap(std::span<double> values, double& x, double& y) const;
    // Fills the values with the parameter values at (x, y) of the map, blended
    // from the first triangle that holds the point (up to rounding), and
    // returns the sample of that triangle with the largest weight, or -1 when
    // no triangle holds the point. -1 with the values untouched when the map
    // is empty or the values do not match, as for ProjectToMap.
    int Synthesize(double x, double y, std::span<double> values) const;

    // Rows 0 … n − 1 are the samples in component coordinates, rows n … n + 3
    // the corners.
    const Eigen::MatrixXd& GetPoints() const { return m_points; }
    // Three rows of the points per triangle.
    const std::vector<std::size_t>& GetTriangles() const { return m_triangles; }

private:
    bool Matches(std::span<double> values) const;

    const CPCAModel& m_model;
    Eigen::MatrixXd m_points;
    double m_min1 = 0.0;
    double m_max1 = 0.0;
    double m_min2 = 0.0;
    double m_max2 = 0.0;
    std::vector<std::size_t> m_triangles;
};
} // namespace Orvik::Math
