#pragma once

#include "scripting/binding/AngelScript.h"

namespace Orvik::AngelScriptEngine
{
// The value type "datetime" of the script library's add-on, with every
// operation that computes a new instant checked first: an instant stays
// within what the system clock holds (the years 1678 to 2261), and a
// constructor or an addition that would leave it raises "datetime out of
// range" (setDate and setTime answer false).
int RegisterDateTimeScriptAPI(asIScriptEngine& engine);
} // namespace Orvik::AngelScriptEngine
