#pragma once

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;

// The text of a parameter value as captures show it: the description's
// converter text, then a blank and the unit when the unit is not empty. A
// new text (array new) owned by the caller.
char* ParamValueToTextWithUnit(const IConstParamInfo& info, double value);
} // namespace Orvik::DataModel::Objects
