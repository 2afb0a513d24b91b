#include "datamodel/objects/ParamValueType.h"

#include <cmath>

namespace Orvik::DataModel::Objects
{
double RoundValueByType(double value, double min, double max, int type)
{
    switch (type)
    {
    case kParamTypeBoolean:
    case kParamTypeTrigger:
        return value - min > (max - min) * 0.5 ? max : min;
    case kParamTypeInteger:
        // Exact rounding: adding 0.5 first would carry numbers just below a
        // half, such as 0.49999999999999994, up to the next integer.
        return std::round(value);
    default:
        return value;
    }
}
} // namespace Orvik::DataModel::Objects
