#pragma once

#include "datamodel/CaptureIdentities.h"

#include <climits>
#include <cmath>

namespace Orvik::AppEngine::GUIActions
{
// The parameter's value as an index, truncated; -1 without a parameter or
// for a value that is no finite number within the int range (a skin may give
// its parameters any range).
inline int ParamIndex(const DataModel::IConstCaptureParam* param)
{
    if (param == nullptr)
        return -1;
    const double value = std::trunc(param->GetValue());
    return std::isfinite(value) && value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : -1;
}
} // namespace Orvik::AppEngine::GUIActions
