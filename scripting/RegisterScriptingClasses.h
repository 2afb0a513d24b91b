#pragma once

namespace Orvik::AngelScriptEngine
{
// Load-time registration: installs the skin parser's build-time script
// engine maker.
void RegisterScriptingClasses();
} // namespace Orvik::AngelScriptEngine
