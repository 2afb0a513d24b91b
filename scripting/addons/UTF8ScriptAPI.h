#pragma once

#include "scripting/binding/AngelScript.h"

namespace Orvik::AngelScriptEngine
{
// Namespace "utf8": the value type "iterator" that walks the code points of
// a UTF-8 string both ways, and isValid, replaceInvalid and length.
int RegisterUTF8ScriptAPI(asIScriptEngine& engine);
} // namespace Orvik::AngelScriptEngine
