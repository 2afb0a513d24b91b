/*
 * Converts between controller and parameter values in the parameter's position space, so its own
 * scaling applies before the setting's curve. The two position functions hold the calculation, one
 * using the curve's forward function and the other its inverse. The 7-bit functions wrap them,
 * adding only scaling, rounding and limits.
 */
#include "plugin/MIDICCMapping.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IParamPositionMapper.h"
#include "datamodel/objects/ResponseCurves.h"
#include "math/IFunction.h"
#include "plugin/IMIDICCSetting.h"

#include <algorithm>
#include <cmath>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr double kMaxControllerValue = 127.0;
} // namespace

double CCPositionToParamValue(const IMIDICCSetting& setting, const DataModel::Objects::IConstParamInfo& info,
                              double position)
{
    const DataModel::Objects::IParamPositionMapper& mapper = info.GetPositionMapper();
    const double lo = mapper.ValueToPosition(setting.GetMin());
    const double hi = mapper.ValueToPosition(setting.GetMax());
    const Math::IFunction* forward = nullptr;
    const Math::IFunction* inverse = nullptr;
    DataModel::Objects::GetResponseCurveFunctions(setting.GetCurve(), forward, inverse);
    // A minimum above the maximum works too: with lo 0.8, hi 0.2 and a curve result of 0.25, the
    // position is 0.65.
    return mapper.PositionToValue(lo + forward->Evaluate(position) * (hi - lo));
}

double ParamValueToCCPosition(const IMIDICCSetting& setting, const DataModel::Objects::IConstParamInfo& info,
                              double value)
{
    const DataModel::Objects::IParamPositionMapper& mapper = info.GetPositionMapper();
    const double lo = mapper.ValueToPosition(setting.GetMin());
    const double hi = mapper.ValueToPosition(setting.GetMax());
    double position = mapper.ValueToPosition(value) - lo;
    // Equal ends would divide by zero. With a reversed range both signs cancel: lo 0.8, hi 0.2 and
    // a value at 0.5 give -0.3 / -0.6 = 0.5.
    if (lo != hi)
    {
        position /= hi - lo;
    }
    position = std::clamp(position, 0.0, 1.0);
    const Math::IFunction* forward = nullptr;
    const Math::IFunction* inverse = nullptr;
    DataModel::Objects::GetResponseCurveFunctions(setting.GetCurve(), forward, inverse);
    return inverse->Evaluate(position);
}

double MIDICCValueToParamValue(const IMIDICCSetting& setting, const DataModel::Objects::IConstParamInfo& info,
                               int controllerValue)
{
    return CCPositionToParamValue(setting, info, controllerValue / kMaxControllerValue);
}

int ParamValueToMIDICCValue(const IMIDICCSetting& setting, const DataModel::Objects::IConstParamInfo& info,
                            double value)
{
    const double scaled = kMaxControllerValue * ParamValueToCCPosition(setting, info, value) + 0.5;
    // Written as a negation so that NaN also gives 0, as converting NaN to int is undefined.
    if (!(scaled > 0.0))
    {
        return 0;
    }
    // Adding 0.5 makes the truncation round: position 0.5 gives 64. Position 1 gives 127.5, which
    // the minimum brings back to 127.
    return static_cast<int>(std::min(scaled, kMaxControllerValue));
}
} // namespace Orvik::Audio::Plugin
