#pragma once

#include "foundation/containers/CNamedAttributes.h"

namespace Orvik::AppEngine::GUIActions
{
// The attributes of an object dialog that its embedded object action takes:
// the object, the applicative type and the context named.
Containers::CNamedAttributes EmbeddedActionAttributes(const Containers::IConstNamedAttributes& attributes,
                                                      const char* contextName);
} // namespace Orvik::AppEngine::GUIActions
