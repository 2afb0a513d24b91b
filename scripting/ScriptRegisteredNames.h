#pragma once

#include "scripting/AngelScript.h"
#include "scripting/ScriptConstantOperators.h"

namespace Orvik::AngelScriptEngine
{
// The names an engine registers that the operator scan must know: global
// properties of a primitive or enum type, as global variables, and the
// properties of registered types of such a type, as members (by ".name";
// unknown when another registered type has a property so named otherwise).
ScriptConstantNames FindRegisteredPrimitiveNames(const asIScriptEngine& engine);
} // namespace Orvik::AngelScriptEngine
