/*
 * Keeps samples as the rows of a matrix and derives their principal components on request. Each
 * accepted change of the samples sets the dirty flag; Compute clears it once it has stored a fresh
 * decomposition, and returns at once while it is clear. Project and BackProject multiply a vector
 * in place by the eigenvectors or by their transpose, so they give results only after a successful
 * Compute.
 */
#include "math/analysis/CPCAModel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Orvik::Math
{
namespace
{
bool AllFinite(std::span<const double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}
} // namespace

CPCAModel::CPCAModel(int dimension) : m_dimension(std::max(dimension, 0)) {}

bool CPCAModel::SetDimension(int dimension)
{
    if (dimension < 0)
    {
        return false;
    }
    if (dimension != m_dimension)
    {
        m_dimension = dimension;
        // The old samples and components have the wrong width for the new dimension.
        Clear();
    }
    return true;
}

void CPCAModel::Clear()
{
    m_data.resize(0, 0);
    m_eigenvalues.resize(0);
    m_eigenvectors.resize(0, 0);
    m_transposedEigenvectors.resize(0, 0);
    m_dirty = true;
}

bool CPCAModel::AddSample(std::span<const double> values)
{
    // One NaN or infinity would spread through the column mean into the scatter matrix.
    if (values.size() != static_cast<std::size_t>(m_dimension) || !AllFinite(values))
    {
        return false;
    }
    const Eigen::Index rows = m_data.rows();
    // Keeps the rows already stored; after Clear the matrix is 0 × 0 and gets its column count
    // here.
    m_data.conservativeResize(rows + 1, m_dimension);
    m_data.row(rows) = Eigen::Map<const Eigen::RowVectorXd>(values.data(), m_dimension);
    m_dirty = true;
    return true;
}

bool CPCAModel::SetData(int rows, int columns, std::span<const double> values)
{
    if (rows < 0 || columns != m_dimension ||
        values.size() != static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) ||
        !AllFinite(values))
    {
        return false;
    }
    // Eigen matrices are column-major by default, so three rows of two columns take the first
    // three values as column 0.
    m_data = Eigen::Map<const Eigen::MatrixXd>(values.data(), rows, columns);
    m_dirty = true;
    return true;
}

bool CPCAModel::Compute()
{
    if (!m_dirty)
    {
        return true;
    }
    if (m_data.size() == 0)
    {
        return false;
    }
    // The scatter matrix of the centred samples, not divided by their count.
    const Eigen::RowVectorXd mean = m_data.colwise().mean();
    const Eigen::MatrixXd centred = m_data.rowwise() - mean;
    const Eigen::MatrixXd scatter = centred.transpose() * centred;
    // Finite samples can still overflow here: a deviation of 1e200 squares to infinity.
    if (!scatter.allFinite())
    {
        return false;
    }
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(scatter, Eigen::ComputeEigenvectors);
    if (solver.info() != Eigen::Success)
    {
        return false;
    }
    // Results are stored only after every check has passed, so a failure keeps the earlier
    // components.
    m_eigenvalues = solver.eigenvalues();
    m_eigenvectors = solver.eigenvectors();
    m_transposedEigenvectors = m_eigenvectors.transpose();
    m_dirty = false;
    return true;
}

double CPCAModel::GetExplainedVariance(int k) const
{
    const Eigen::Index count = m_eigenvalues.size();
    const Eigen::Index strongest = std::clamp<Eigen::Index>(k, 0, count);
    // The solver sorts eigenvalues upwards, so the strongest are at the tail: for 1, 3, 6 and k =
    // 1 the share is 6 / 10 = 0.6.
    const double part = m_eigenvalues.tail(strongest).sum();
    const double total = m_eigenvalues.sum();
    return total == 0.0 ? part : part / total;
}

Eigen::MatrixXd CPCAModel::GetNormalizedProjections() const
{
    if (m_eigenvectors.rows() != m_data.cols() || m_data.size() == 0)
    {
        return {};
    }
    // The samples are not centred here; subtracting each column's minimum below cancels that
    // constant offset.
    Eigen::MatrixXd projections = m_data * m_eigenvectors;
    const Eigen::RowVectorXd minima = projections.colwise().minCoeff();
    const Eigen::RowVectorXd maxima = projections.colwise().maxCoeff();
    if ((minima.array() == maxima.array()).all())
    {
        return projections;
    }
    for (Eigen::Index j = 0; j < projections.cols(); ++j)
    {
        const double range = maxima(j) - minima(j);
        if (range == 0.0)
        {
            projections.col(j).setZero();
        }
        else
        {
            projections.col(j) = (projections.col(j).array() - minima(j)) / range;
        }
    }
    return projections;
}

bool CPCAModel::Transform(std::span<double> values, const Eigen::MatrixXd& matrix) const
{
    if (matrix.size() == 0 || values.size() != static_cast<std::size_t>(matrix.rows()))
    {
        return false;
    }
    Eigen::Map<Eigen::RowVectorXd> row(values.data(), matrix.rows());
    // Eigen evaluates the product into a temporary before assigning, so the row can be both
    // operand and result. The matrix is square, which keeps the length.
    row = row * matrix;
    return true;
}

bool CPCAModel::Project(std::span<double> values) const
{
    return Transform(values, m_eigenvectors);
}

bool CPCAModel::BackProject(std::span<double> values) const
{
    // The eigenvectors are orthonormal, so the transpose is the inverse. Project subtracts no
    // mean, so none is added back.
    return Transform(values, m_transposedEigenvectors);
}
} // namespace Orvik::Math
