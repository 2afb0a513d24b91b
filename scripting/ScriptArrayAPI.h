#pragma once

#include "scripting/AngelScript.h"

namespace Orvik::AngelScriptEngine
{
// Registers "array<T>" as the default array type over the array add-on's
// CScriptArray, with the declarations of the add-on's own registration. Its
// searches and sorts look at the run's time between steps and end with the
// run when its time is up; growing refuses what the engine's heap cannot
// hold before any element is made; while a search or sort calls script
// code, the array refuses every other call. Returns the first negative
// result of the library, or 0.
int RegisterScriptArrayAPI(asIScriptEngine& engine);
} // namespace Orvik::AngelScriptEngine
