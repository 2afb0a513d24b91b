/*
 * Passes path text through System::NormalizePath by way of a CCharString copy, which that call
 * rewrites in place, so the caller's string stays as it was.
 */
#include "skin/app/gui_actions/ActionAttributes.h"

#include "foundation/core/CCharString.h"
#include "foundation/coreutilities/Paths.h"

namespace Orvik::AppEngine::GUIActions
{
std::string NormalizedPathAttribute(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return NormalizedPath(AttributeText(attributes, name));
}

std::string NormalizedPath(const std::string& path)
{
    Core::CCharString text(path.c_str());
    System::NormalizePath(text);
    return text.GetCString();
}
} // namespace Orvik::AppEngine::GUIActions
