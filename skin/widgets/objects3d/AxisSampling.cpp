/*
 * Turns an axis's counts into a bounded number of samples or a bounded lattice step, so that
 * drawing cost stays limited.
 */
#include "skin/widgets/objects3d/AxisSampling.h"

#include "skin/widgets/controls/IParamViewerConfig.h"

#include <cmath>

namespace Orvik::DataModel::GUIWidgets
{
CAxisSampling SampleAxis(const Controls::IParamViewerConfig& axis, int defaultCount)
{
    CAxisSampling sampling;
    const int count = axis.GetPositionsCount();
    sampling.count = count == -1 ? defaultCount : count;
    if (sampling.count < 2)
    {
        return sampling;
    }
    const double scaled = axis.GetVisiblePositionsCount();
    // Five visible positions give a step of 1/4, whatever the count.
    sampling.step = scaled > 1.0 ? 1.0 / (scaled - 1.0) : 1.0 / (sampling.count - 1);
    if (sampling.count > kMax3DSamplesPerAxis)
    {
        // For 2047 samples at 1/2046 the factor is 2: 1024 samples at 1/1023 still span 1.
        sampling.step *= static_cast<double>(sampling.count - 1) / (kMax3DSamplesPerAxis - 1);
        sampling.count = kMax3DSamplesPerAxis;
    }
    return sampling;
}

double BoundLatticeStep(double step, double start, double end)
{
    const double positions = std::abs(end - start) / step;
    // Negated so that a NaN also returns the step unchanged.
    if (!(positions > kMax3DSamplesPerAxis - 1))
    {
        return step;
    }
    // Step 0.0001 over [0, 1] gives 10000 / 1023, rounded up to 10, so 0.001.
    return step * std::ceil(positions / (kMax3DSamplesPerAxis - 1));
}
} // namespace Orvik::DataModel::GUIWidgets
