#include "scripting/threads/ScriptMultithreading.h"

#include "scripting/binding/AngelScript.h"
#include "scripting/guards/ScriptMemory.h"

namespace Orvik::AngelScriptEngine
{
namespace
{
// A static object: its destructor runs when the module unloads.
struct SMultithreading
{
    SMultithreading()
    {
        InstallScriptMemoryFunctions();
        asPrepareMultithread(nullptr);
    }
    ~SMultithreading() { asUnprepareMultithread(); }
    SMultithreading(const SMultithreading&) = delete;
    SMultithreading& operator=(const SMultithreading&) = delete;
};
} // namespace

void PrepareScriptMultithreading()
{
    static const SMultithreading prepared;
}
} // namespace Orvik::AngelScriptEngine
