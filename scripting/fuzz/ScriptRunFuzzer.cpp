// Compiles arbitrary bytes as a script module and runs its "void main()",
// then compiles and runs them as the body of a local function, all under
// tight run limits. Whatever the text, the engine must answer a probe
// afterwards and reset.
#include "foundation/core/IMessageLog.h"
#include "scripting/engine/CASEngine.h"
#include "scripting/guards/ScriptLimits.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace
{
using namespace Orvik::AngelScriptEngine;

// Remembers whether the fuzzer's own thread logged an error other than the
// run-time limit's (script threads of the input may still log meanwhile).
class CProbeLog : public Orvik::Core::IMessageLog
{
public:
    void Log(int level, const char* text, unsigned) override
    {
        if (std::this_thread::get_id() == m_owner && level == ErrorLevel &&
            std::strstr(text, "Script stopped: it ran longer than") == nullptr)
        {
            m_otherError = true;
        }
    }
    void Clear() { m_otherError = false; }
    bool OtherError() const { return m_otherError; }

private:
    const std::thread::id m_owner = std::this_thread::get_id();
    bool m_otherError = false;
};

void RunOnce(CASEngine& engine, const char* code, const char* section)
{
    const std::unique_ptr<IASScript> script(engine.CompileFunction(code, nullptr, section, 1));
    if (script != nullptr)
    {
        script->Run(nullptr);
    }
}

// The probe runs under the same tight limit as the input, which a busy
// machine may pass before the probe's first line: a probe stopped only by
// the time limit runs again, and one that never runs ends at the fuzzer's
// own per-input time-out.
void Probe(CASEngine& engine, CProbeLog& log)
{
    for (;;)
    {
        log.Clear();
        char* probe = nullptr;
        const bool ran = engine.EvaluateToString("return \"probe\";", probe, nullptr);
        delete[] probe;
        if (ran)
        {
            return;
        }
        if (log.OtherError())
        {
            std::abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool limited = []
    {
        SScriptLimits limits;
        limits.runTime = std::chrono::milliseconds(100);
        limits.heapBytes = std::size_t(64) << 20;
        limits.stringLength = std::size_t(1) << 20;
        limits.stringBytesPerRun = std::size_t(16) << 20;
        SetScriptLimitsForTests(limits);
        return true;
    }();
    static CASEngine engine;
    static CProbeLog log;
    if (!limited || !engine.Init(nullptr, true, false))
    {
        std::abort();
    }
    engine.SetMessageLog(&log);
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (engine.AddScriptSection("fuzz", text.c_str(), nullptr, 0) && engine.Build(nullptr) &&
        engine.GetEngine()->GetModuleByIndex(0)->GetFunctionByDecl("void main()") != nullptr)
    {
        RunOnce(engine, "main();", "fuzz-main");
    }
    RunOnce(engine, text.c_str(), "fuzz-body");
    Probe(engine, log);
    engine.Reset();
    return 0;
}
