#pragma once

#include <string>

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;

// The text of a parameter value as captures show it: the description's
// converter text, then a blank and the unit when the unit is not empty (no
// second blank after a converter text that already ends with one). A new
// text (array new) owned by the caller.
char* ParamValueToTextWithUnit(const IConstParamInfo& info, double value);

// The text without trailing blanks and, when something is left before it,
// without the unit at its end (in any letter case) and the blanks before it.
std::string WithoutUnit(const char* text, const char* unit);

// Reads a value text as users type it and as ParamValueToTextWithUnit shows
// it: WithoutUnit drops the description's own unit before the description's
// converter reads the rest. False when the converter does not understand the text.
bool ParamTextToValue(const IConstParamInfo& info, const char* text, double& value);
} // namespace Orvik::DataModel::Objects
