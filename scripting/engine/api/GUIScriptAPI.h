#pragma once

#include "scripting/binding/AngelScript.h"

namespace Orvik::AngelScriptEngine
{
// "Ov::Keyboard" (the modifier keys), "Ov::Mouse" (buttons, the pointer's
// screen position) and its type "Cursor" with LoadCursor and SetCursor.
int RegisterGUIScriptAPI(asIScriptEngine& engine);
} // namespace Orvik::AngelScriptEngine
