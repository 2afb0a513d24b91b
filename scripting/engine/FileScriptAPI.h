#pragma once

#include "scripting/binding/AngelScript.h"

namespace Orvik::AngelScriptEngine
{
// The types "file" and "filesystem" over the library's add-on classes, with
// every path checked against the engine's allowed folders: reads where they
// admit reading, writes, deletions, moves and new folders where they admit
// writing; any other path fails as a missing file does. Needs "string",
// "array" and "datetime" registered first.
int RegisterFileScriptAPI(asIScriptEngine& engine);
} // namespace Orvik::AngelScriptEngine
