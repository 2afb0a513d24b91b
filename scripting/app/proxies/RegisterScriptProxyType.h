#pragma once

#include "scripting/binding/AngelScript.h"

#include <string>

namespace Orvik::AppEngineAngelScript
{
// Registers the script type of a proxy kind in a namespace: the reference
// type without factory, its reference behaviours, then from the bottom of
// its chain (Object, the read-only twin, the kind) each level's methods
// followed by the implicit handle cast to that level, unless the level is
// the type itself. typeName null: the kind's own name. A collection type
// indexes elements of elementType (none when empty). False for a null engine
// or when the library refused any registration.
bool RegisterScriptProxyType(AngelScriptEngine::asIScriptEngine* engine, int kind, const char* typeName,
                             const char* nameSpace, const std::string& elementType = {});

// The methods any proxy type has; member handles may not take these names.
bool IsScriptProxyMethodName(const std::string& name);
} // namespace Orvik::AppEngineAngelScript
