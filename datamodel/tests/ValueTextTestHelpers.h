#pragma once

#include "datamodel/objects/IParamValueToText.h"

#include <memory>
#include <string>

namespace Orvik::DataModel::Testing
{
// The converter's text of the value as a std::string.
inline std::string TextOf(const Objects::IParamValueToText& converter, double value)
{
    char* text = nullptr;
    converter.ValueToText(value, text);
    const std::unique_ptr<char[]> owned(text);
    return text != nullptr ? std::string(text) : std::string("<null>");
}
} // namespace Orvik::DataModel::Testing
