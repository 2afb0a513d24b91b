#pragma once

#include "scripting/binding/AngelScript.h"

namespace Orvik::AngelScriptEngine
{
// The type "Thread", its function type "ThreadFunction" and, in namespace
// "Thread", CreateThread and the messaging of a thread function.
int RegisterThreadScriptAPI(asIScriptEngine& engine);
} // namespace Orvik::AngelScriptEngine
