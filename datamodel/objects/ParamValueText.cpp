/*
 * Joins a converted value text with its unit for display and splits the two again before parsing.
 * Both directions take the converter and the unit from the same description, so a text built here
 * can be read back. WithoutUnit does the trimming on its own copy of the text.
 */
#include "datamodel/objects/ParamValueText.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IParamValueToText.h"

#include "foundation/core/CCharString.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace Orvik::DataModel::Objects
{
namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool SameLetters(char a, char b)
{
    // std::tolower is undefined for a negative char, such as a byte above 127 in a unit, hence the
    // casts.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}
} // namespace

std::string WithoutUnit(const char* text, const char* unit)
{
    std::string result(text);
    while (!result.empty() && IsBlank(result.back()))
    {
        result.pop_back();
    }
    const std::size_t length = unit != nullptr ? std::strlen(unit) : 0;
    // The text has to be longer than the unit: with the unit "dB", "-6 dB" is cut to "-6 " and
    // then "-6", while a bare "dB" is returned whole.
    if (length == 0 || result.size() <= length ||
        !std::equal(result.end() - static_cast<std::ptrdiff_t>(length), result.end(), unit, SameLetters))
    {
        return result;
    }
    result.resize(result.size() - length);
    while (!result.empty() && IsBlank(result.back()))
    {
        result.pop_back();
    }
    return result;
}

char* ParamValueToTextWithUnit(const IConstParamInfo& info, double value)
{
    char* converted = nullptr;
    info.GetValueToText().ValueToText(value, converted);
    const char* unit = info.GetUnit();
    if (unit == nullptr || *unit == '\0')
    {
        return converted;
    }
    Core::CCharString text;
    text.Attach(converted);
    const std::size_t length = converted != nullptr ? std::strlen(converted) : 0;
    // A null or empty converter text also gets the blank, so the unit "dB" alone gives " dB".
    if (length == 0 || !IsBlank(converted[length - 1]))
    {
        text.Append(" ");
    }
    text.Append(unit);
    return text.Detach();
}

bool ParamTextToValue(const IConstParamInfo& info, const char* text, double& value)
{
    // Null goes straight to the converter, because WithoutUnit would build a std::string from it,
    // which is undefined.
    if (text == nullptr)
    {
        return info.GetValueToText().TextToValue(text, value);
    }
    return info.GetValueToText().TextToValue(WithoutUnit(text, info.GetUnit()).c_str(), value);
}
} // namespace Orvik::DataModel::Objects
