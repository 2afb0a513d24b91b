// Feeds arbitrary bytes to a script's XmlParse and writes the tree it gives
// back with XmlWrite, sorted and unsorted; the collector then frees every node.
#include "scripting/engine/CASEngine.h"
#include "scripting/guards/ScriptLimits.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
using namespace Orvik::AngelScriptEngine;

constexpr const char* kScript = R"(
string input;
string run()
{
    XmlNode@ tree = XmlParse(input);
    string unsorted;
    string sorted;
    if (tree !is null)
    {
        XmlWrite(tree, unsorted);
        XmlWrite(tree, sorted, true);
    }
    return unsorted + sorted;
}
)";

struct SFuzzEngine
{
    SFuzzEngine()
    {
        // The run must finish whatever the machine's speed: its limit lies
        // far above a parse of the longest input; the fuzzer's per-input
        // time-out watches for hangs.
        SScriptLimits limits;
        limits.runTime = std::chrono::seconds(60);
        SetScriptLimitsForTests(limits);
        if (!engine.Init(nullptr, true, false) || !engine.AddScriptSection("fuzz", kScript, nullptr, 0) ||
            !engine.Build(nullptr))
        {
            std::abort();
        }
        asIScriptModule* module = engine.GetEngine()->GetModuleByIndex(0);
        input = static_cast<std::string*>(
            module->GetAddressOfGlobalVar(module->GetGlobalVarIndexByName("input")));
    }

    CASEngine engine;
    std::string* input = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SFuzzEngine fuzz;
    fuzz.input->assign(reinterpret_cast<const char*>(data), size);
    char* result = nullptr;
    if (!fuzz.engine.EvaluateToString("return run();", result, nullptr))
    {
        std::abort();
    }
    delete[] result;
    fuzz.engine.CollectGarbage();
    return 0;
}
