#pragma once

#include <string>

namespace Orvik::AngelScriptEngine
{
// Behind the script function "system": skins are outside data, so no program
// is ever started. Returns -1; the output, when given, is emptied.
int RunSystemCommand(const char* command, std::string* output);
} // namespace Orvik::AngelScriptEngine
