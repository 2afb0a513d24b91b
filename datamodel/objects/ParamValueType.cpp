/*
 * Quantises, prints and parses a parameter's double according to an integer type code, and derives
 * that code from an attribute. The functions share no state; the type code passed in selects the
 * branch. Parsing and quantising are separate steps: a parsed value is not rounded or checked
 * against a range here.
 */
#include "datamodel/objects/ParamValueType.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/TextUtilities.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Orvik::DataModel::Objects
{
namespace
{
constexpr int kTypeTextCapacity = 512;

bool IsRealType(int type)
{
    // Codes 0, 1 and 3 are the ones printed without decimals, so an unknown code such as 7 or -1
    // prints as real, matching the default branches of the rounding and parsing switches.
    return type == kParamTypeReal || type > kParamTypeTrigger || type < 0;
}

bool ParseInteger(const char* text, double& value)
{
    // Parsing into a local leaves the caller's value untouched on failure; the boolean branch
    // relies on this when it goes on to try the words.
    int parsed = 0;
    if (CoreUtilities::ParseLong(text, parsed, 10) == 0)
    {
        return false;
    }
    value = parsed;
    return true;
}

bool ParseReal(const char* text, double& value)
{
    double parsed = 0.0;
    if (CoreUtilities::ParseDouble(text, parsed) == 0 || !std::isfinite(parsed))
    {
        return false;
    }
    value = parsed;
    return true;
}
} // namespace

double RoundValueByType(double value, double min, double max, int type)
{
    switch (type)
    {
    case kParamTypeBoolean:
    case kParamTypeTrigger:
        // With the range 0 to 1, 0.5 gives 0.5 > 0.5, which is false and yields 0, while 0.51
        // yields 1.
        return value - min > (max - min) * 0.5 ? max : min;
    case kParamTypeInteger:
        // Exact rounding: adding 0.5 first would carry numbers just below a
        // half, such as 0.49999999999999994, up to the next integer.
        return std::round(value);
    default:
        return value;
    }
}

char* FormatValueByType(double value, int type)
{
    // The longest "%.2f" text of a finite double has a sign, 309 digits, a point and 2 decimals,
    // 313 characters in all, so nothing is cut off.
    char buffer[kTypeTextCapacity];
    {
        const CoreUtilities::CCLocaleScope cLocale;
        std::snprintf(buffer, sizeof(buffer), IsRealType(type) ? "%.2f" : "%.0f", value);
    }
    return CoreUtilities::DuplicateString(buffer);
}

bool ParseValueText(const char* text, double& value, int type)
{
    if (text == nullptr)
    {
        return false;
    }
    switch (type)
    {
    case kParamTypeInteger:
        return ParseInteger(text, value);
    case kParamTypeBoolean:
    case kParamTypeTrigger:
        // A number is accepted as it stands: "2" gives 2.0, and RoundValueByType has to bring it
        // to an end of the range.
        if (ParseInteger(text, value))
        {
            return true;
        }
        if (std::strcmp(text, "true") == 0 || std::strcmp(text, "yes") == 0)
        {
            value = 1.0;
            return true;
        }
        if (std::strcmp(text, "false") == 0 || std::strcmp(text, "no") == 0)
        {
            value = 0.0;
            return true;
        }
        return false;
    default:
        return ParseReal(text, value);
    }
}

int ParseParamTypeName(const Containers::IConstNamedAttributes& attributes, const char* name, int defaultType)
{
    const char* text = attributes.GetValue(name);
    if (text == nullptr)
    {
        return defaultType;
    }
    if (std::strcmp(text, "boolean") == 0)
    {
        return kParamTypeBoolean;
    }
    if (std::strcmp(text, "integer") == 0 || std::strcmp(text, "enumeration") == 0)
    {
        return kParamTypeInteger;
    }
    return defaultType;
}
} // namespace Orvik::DataModel::Objects
