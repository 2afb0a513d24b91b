#pragma once

#include <optional>
#include <string>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Audio::PluginHost
{
// An attribute's text; "" when it is absent.
std::string AttributeText(const Containers::IConstNamedAttributes& attributes, const char* name);
// True when the attribute is "true" or "1".
bool AttributeFlag(const Containers::IConstNamedAttributes& attributes, const char* name);
// The attribute as an int when its whole text is a decimal number within the
// int range, "true" (1) or "false" (0); none otherwise.
std::optional<int> AttributeInteger(const Containers::IConstNamedAttributes& attributes, const char* name);
// The plug-in mapping index a plug-in property identifier implies: with every
// "dsp.input_property" removed, the leading decimal number (after blanks and
// a sign) of the rest; -1 when there is none or it does not fit an int.
int MappingIndexFromPropertyId(std::string id);
} // namespace Orvik::Audio::PluginHost
