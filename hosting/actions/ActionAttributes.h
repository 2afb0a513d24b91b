#pragma once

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
} // namespace Orvik::Audio::PluginHost
