#pragma once

namespace Orvik::AngelScriptEngine
{
// Load-time registration: installs the skin parser's build-time script
// engine maker and makes the application script engine factory the skin
// models' default.
void RegisterScriptingClasses();
} // namespace Orvik::AngelScriptEngine
