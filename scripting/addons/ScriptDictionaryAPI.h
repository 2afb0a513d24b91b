#pragma once

#include "scripting/binding/AngelScript.h"

namespace AngelScript
{
class CScriptDictionary;
} // namespace AngelScript

namespace Orvik::AngelScriptEngine
{
// The script types "dictionary" and "dictionaryValue" over the add-on's
// classes, with the add-on's declarations. The entries of the dictionaries
// scripts make count in the engine's heap: an entry that would pass its limit
// is refused with "Out of memory". The add-on's own registration stays out of
// the scripts' reach; it keeps the bookkeeping its classes rely on.
int RegisterScriptDictionaryType(asIScriptEngine& engine);

// A new dictionary, with a count of 1, that native code hands to scripts to
// fill: its entries count as those of a dictionary a script made.
CScriptDictionary* CreateHeldDictionary(asIScriptEngine& engine);
} // namespace Orvik::AngelScriptEngine
