// Compiles arbitrary bytes as a script module and runs its "void main()",
// then compiles and runs them as the body of a local function, all under
// tight run limits. Whatever the text, the engine must answer a probe
// afterwards and reset.
#include "scripting/CASEngine.h"
#include "scripting/ScriptLimits.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using namespace Orvik::AngelScriptEngine;

void RunOnce(CASEngine& engine, const char* code, const char* section)
{
    const std::unique_ptr<IASScript> script(engine.CompileFunction(code, nullptr, section, 1));
    if (script != nullptr)
    {
        script->Run(nullptr);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool limited = [] {
        SScriptLimits limits;
        limits.runTime = std::chrono::milliseconds(100);
        limits.heapBytes = std::size_t(64) << 20;
        limits.stringLength = std::size_t(1) << 20;
        limits.stringBytesPerRun = std::size_t(16) << 20;
        SetScriptLimitsForTests(limits);
        return true;
    }();
    static CASEngine engine;
    if (!limited || !engine.Init(nullptr, true, false))
    {
        std::abort();
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (engine.AddScriptSection("fuzz", text.c_str(), nullptr, 0) && engine.Build(nullptr) &&
        engine.GetEngine()->GetModuleByIndex(0)->GetFunctionByDecl("void main()") != nullptr)
    {
        RunOnce(engine, "main();", "fuzz-main");
    }
    RunOnce(engine, text.c_str(), "fuzz-body");
    char* probe = nullptr;
    if (!engine.EvaluateToString("return \"probe\";", probe, nullptr))
    {
        std::abort();
    }
    delete[] probe;
    engine.Reset();
    return 0;
}
