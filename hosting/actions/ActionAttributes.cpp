#include "hosting/actions/ActionAttributes.h"

#include "foundation/containers/IConstNamedAttributes.h"

namespace Orvik::Audio::PluginHost
{
std::string AttributeText(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* text = attributes.GetValue(name);
    return text != nullptr ? text : "";
}

bool AttributeFlag(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const std::string text = AttributeText(attributes, name);
    return text == "true" || text == "1";
}
} // namespace Orvik::Audio::PluginHost
