#pragma once

#include <Eigen/Dense>

#include <span>

namespace Orvik::Math
{
// Principal components of a set of samples, each a vector of d parameter
// values (a preset). The samples are the rows of the data matrix; the
// components are the eigenvectors of the centred scatter matrix, in the
// order of increasing eigenvalues, so that the two strongest are the last
// two columns of the eigenvector matrix.
class CPCAModel
{
public:
    // A negative dimension counts as 0.
    explicit CPCAModel(int dimension);

    // A new dimension drops the samples and the components; the current one
    // keeps them. False, and nothing changed, for a negative dimension.
    bool SetDimension(int dimension);
    int GetDimension() const { return m_dimension; }

    // Drops the samples and the components.
    void Clear();
    // Appends one sample. False, and nothing changed, unless exactly d finite
    // values are given.
    bool AddSample(std::span<const double> values);
    // Replaces the samples by rows × columns values stored column by column,
    // as saved from GetData. False, and nothing changed, unless the sizes are
    // not negative, the columns match the dimension, the count of values
    // matches and every value is finite.
    bool SetData(int rows, int columns, std::span<const double> values);
    const Eigen::MatrixXd& GetData() const { return m_data; }
    // Set whenever the samples changed since the components were computed.
    bool IsDirty() const { return m_dirty; }

    // Computes the components when the samples changed. True when the
    // components describe the current samples; false when there are no
    // samples or the decomposition failed (values that overflow), in which
    // case the previous components stay.
    bool Compute();

    // Share of the total variance held by the k strongest components; the
    // plain sum of their eigenvalues when the total is 0.
    double GetExplainedVariance(int k) const;
    // The samples in component coordinates, each column scaled to [0, 1]
    // (a column that does not vary becomes 0); unscaled when no column
    // varies. Empty when no components were computed for these samples.
    Eigen::MatrixXd GetNormalizedProjections() const;

    // Replaces the values, parameter values, by their component coordinates
    // (v·V). False, and the values untouched, unless there are components
    // and exactly as many values as they have rows.
    bool Project(std::span<double> values) const;
    // Replaces component coordinates by parameter values (v·Vᵀ); the same
    // conditions as Project.
    bool BackProject(std::span<double> values) const;

    // In increasing order.
    const Eigen::VectorXd& GetEigenvalues() const { return m_eigenvalues; }
    // Unit eigenvectors as columns, in the order of the eigenvalues.
    const Eigen::MatrixXd& GetEigenvectors() const { return m_eigenvectors; }
    const Eigen::MatrixXd& GetTransposedEigenvectors() const { return m_transposedEigenvectors; }

private:
    bool Transform(std::span<double> values, const Eigen::MatrixXd& matrix) const;

    Eigen::MatrixXd m_data;
    int m_dimension = 0;
    bool m_dirty = true;
    Eigen::VectorXd m_eigenvalues;
    Eigen::MatrixXd m_eigenvectors;
    Eigen::MatrixXd m_transposedEigenvectors;
};
} // namespace Orvik::Math
