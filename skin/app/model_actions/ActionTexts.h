#pragma once

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/CCharString.h"
#include "foundation/coreutilities/Paths.h"

#include <string>

namespace Orvik::AppEngine::ModelActions
{
// The attribute's text; "" when it is absent.
inline std::string AttributeText(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetValue(name);
    return value != nullptr ? value : "";
}

// The text normalised as a path (also a ';'-separated list of patterns).
inline std::string NormalizedPath(const char* text)
{
    Core::CCharString path(text != nullptr ? text : "");
    System::NormalizePath(path);
    return path.GetCString();
}

// The folder and the name with a '/' between them; the name alone below "".
inline std::string JoinRelative(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}
} // namespace Orvik::AppEngine::ModelActions
