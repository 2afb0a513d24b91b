#pragma once

namespace Orvik::DataModel::Controls
{
class IParamViewerConfig;
}

namespace Orvik::DataModel::GUIWidgets
{
// Samples of a 3D object along one axis: count samples from the axis's
// start position, step apart.
struct CAxisSampling
{
    int count = 0;
    double step = 0.0;
};

// The most samples or lattice positions a 3D object draws along one axis,
// whatever count a skin gives the axis.
constexpr int kMax3DSamplesPerAxis = 1024;

// The axis's positions count (defaultCount when it defines none); the step
// spans its visible positions, or its own count when that shows at most one.
// A count above kMax3DSamplesPerAxis is thinned to that many samples over
// the same span. A count below 2 means nothing to draw.
CAxisSampling SampleAxis(const Controls::IParamViewerConfig& axis, int defaultCount);

// The lattice step from the origin for a range [start, end]: step, or the
// smallest whole multiple of it that keeps at most kMax3DSamplesPerAxis
// positions in the range.
double BoundLatticeStep(double step, double start, double end);
} // namespace Orvik::DataModel::GUIWidgets
