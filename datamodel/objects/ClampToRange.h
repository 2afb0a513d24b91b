#pragma once

namespace Orvik::DataModel::Objects
{
// The clamping of parameter captures: the minimum when it is greater than
// the value, then the maximum unless the result is less than it. NaN becomes
// the maximum, and so does every value when the minimum exceeds the maximum.
inline double ClampToRange(double value, double min, double max)
{
    const double raised = min > value ? min : value;
    return raised < max ? raised : max;
}
} // namespace Orvik::DataModel::Objects
