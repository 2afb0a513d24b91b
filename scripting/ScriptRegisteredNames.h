#pragma once

#include "scripting/AngelScript.h"
#include "scripting/ScriptConstantOperators.h"

namespace Orvik::AngelScriptEngine
{
// The names an engine registers that the operator scan must know: the types
// whose index operator gives a reference of a primitive or enum type, global
// properties of a primitive type, as global variables, or of such a type, and
// the properties of registered types of either (by ".name"; unknown when
// another registered type has a property so named otherwise).
ScriptConstantNames FindRegisteredPrimitiveNames(const asIScriptEngine& engine);
} // namespace Orvik::AngelScriptEngine
