#pragma once

namespace Orvik::AngelScriptEngine
{
// Once per process, before the first engine: our memory functions, then the
// library's support for scripts on several threads, undone when the module
// unloads.
void PrepareScriptMultithreading();
} // namespace Orvik::AngelScriptEngine
