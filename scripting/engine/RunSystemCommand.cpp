/*
 * Ignores the command, so a caller sees just an emptied string and -1.
 */
#include "scripting/engine/RunSystemCommand.h"

namespace Orvik::AngelScriptEngine
{
int RunSystemCommand(const char* /*command*/, std::string* output)
{
    if (output != nullptr)
    {
        output->clear();
    }
    return -1;
}
} // namespace Orvik::AngelScriptEngine
