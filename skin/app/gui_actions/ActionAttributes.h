#pragma once

#include "foundation/containers/IConstNamedAttributes.h"

#include <string>

namespace Orvik::AppEngine::GUIActions
{
// The attribute's text; "" when it is absent.
inline std::string AttributeText(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetValue(name);
    return value != nullptr ? value : "";
}

// A path attribute, normalised; "" when it is absent.
std::string NormalizedPathAttribute(const Containers::IConstNamedAttributes& attributes, const char* name);
// A path, normalised.
std::string NormalizedPath(const std::string& path);
} // namespace Orvik::AppEngine::GUIActions
