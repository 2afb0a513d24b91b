/*
 * Converts a channel selection to display text and back. ValueToText gives the centre and both
 * ends fixed names and the rest a side and percentage; TextToValue tries the names, then a
 * bracketed number, then a plain one.
 */
#include "filters/CChannelSelectValueToText.h"

#include "datamodel/objects/ParamValueType.h"
#include "foundation/core/CCharString.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Orvik::Audio::DSP::Filters
{
void CChannelSelectValueToText::ValueToText(double value, char*& text) const
{
    Core::CCharString result;
    // NaN fails every comparison and would otherwise end up in the right-hand branch.
    if (value == 0.0 || std::isnan(value))
    {
        result = "L+R";
    }
    else if (value == -100.0)
    {
        result = "Left";
    }
    else if (value == 100.0)
    {
        result = "Right";
    }
    else if (value < 0.0)
    {
        // -35 gives "L (35%)", and -250 is capped to "L (100%)".
        result.Format("L (%.0f%%)", std::min(-value, 100.0));
    }
    else
    {
        result.Format("R (%.0f%%)", std::min(value, 100.0));
    }
    text = result.Duplicate();
}

bool CChannelSelectValueToText::TextToValue(const char* text, double& value) const
{
    if (text == nullptr)
    {
        return false;
    }
    Core::CCharString lower(text);
    lower.ToLower();
    const char* lowered = lower.GetAt(0);
    if (std::strcmp(lowered, "l+r") == 0)
    {
        value = 0.0;
        return true;
    }
    if (std::strcmp(lowered, "left") == 0 || std::strcmp(lowered, "l") == 0)
    {
        value = -100.0;
        return true;
    }
    if (std::strcmp(lowered, "right") == 0 || std::strcmp(lowered, "r") == 0)
    {
        value = 100.0;
        return true;
    }
    // "L (35%)": the number after the first "(", up to the next one.
    if (const char* open = std::strchr(lowered, '('))
    {
        const char* start = open + 1;
        const char* end = std::strchr(start, '(');
        const Core::CCharString token(end != nullptr ? std::string(start, end).c_str() : start);
        double number = 0.0;
        if (token.ToDouble(number))
        {
            // The side comes from an "l" anywhere in the text: "l (35%)" gives -35, "r (35%)"
            // gives 35.
            value = number > 0.0 && std::strchr(lowered, 'l') != nullptr ? -number : number;
            return true;
        }
    }
    // Also reached when the bracketed text holds no number.
    return DataModel::Objects::ParseValueText(text, value, DataModel::Objects::kParamTypeReal);
}
} // namespace Orvik::Audio::DSP::Filters
