#pragma once

#include "scripting/binding/AngelScript.h"

#include <scriptarray.h>

namespace Orvik::AngelScriptEngine
{
// Registers "array<T>" as the default array type over the array add-on's
// CScriptArray, with the declarations of the add-on's own registration. Its
// searches and sorts look at the run's time between steps and end with the
// run when its time is up; growing refuses what the engine's heap cannot
// hold before any element is made; lengths, indexes and ranges are checked
// in 64 bits before they reach the add-on; each method holds its array and
// marks it in use while it runs (CContainerUse), so that the script code it
// may call (destructors, opCmp, opEquals, less) and other script threads
// cannot change it meanwhile. Returns the first negative result of the
// library, or 0.
int RegisterScriptArrayAPI(asIScriptEngine& engine);

// Appends the value to an array that native code fills, growing its buffer
// geometrically (the add-on grows it by one element per insertion);
// reserved keeps the length asked for so far, 0 at first. Reads the run's
// clock every few thousand elements: false when the element was not
// appended or the run must end.
bool AppendGrowing(CScriptArray& array, void* value, asUINT& reserved);
} // namespace Orvik::AngelScriptEngine
