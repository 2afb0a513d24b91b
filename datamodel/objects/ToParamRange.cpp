#include "datamodel/objects/ToParamRange.h"

#include "datamodel/objects/IConstParamInfo.h"

#include <algorithm>
#include <cmath>

namespace Orvik::DataModel::Objects
{
double ToParamRange(const IConstParamInfo& info, double value)
{
    const double low = std::min(info.GetMin(), info.GetMax());
    const double high = std::max(info.GetMin(), info.GetMax());
    if (!std::isfinite(value))
    {
        value = info.GetDefaultValue();
    }
    // Only a broken description (a default or a range that is not a number)
    // gets here without a finite value or without a usable range.
    if (!std::isfinite(value))
    {
        value = 0.0;
    }
    return low <= high ? std::clamp(value, low, high) : value;
}
} // namespace Orvik::DataModel::Objects
