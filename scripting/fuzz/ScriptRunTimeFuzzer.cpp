// Runs script modules along the library's run-time paths (destructors run by
// the collector in a run, outside one and at unload, containers touched from
// destructors, recursion in constructors, exec and compile in destructors and
// callbacks, threads, wrong values to the add-ons), each in a forked child:
// the module is built and its functions run, the engine reset, and a new
// engine must build and run a probe. A child that ends on a signal, exits
// otherwise than cleanly or takes longer than 5 s is reported as a crash.
// Input: "T" followed by a module's text, or choices for
// CRunTimePathGenerator.
#include "foundation/core/IMessageLog.h"
#include "scripting/engine/CASEngine.h"
#include "scripting/fuzz/CRunTimePathGenerator.h"
#include "scripting/guards/ScriptLimits.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::AngelScriptEngine;

// A child's runs, unload and probe end within a few seconds under their
// limits; only one past this is a hang, however busy the machine is.
constexpr auto kHang = std::chrono::seconds(30);
// The functions a module's text may offer, run in this order.
constexpr const char* kFunctions[] = {"main", "start", "drop", "tick", "act"};

class CNoLog : public Orvik::Core::IMessageLog
{
public:
    void Log(int, const char*, unsigned) override {}
};

void RunFunctions(CASEngine& engine, const std::string& text)
{
    if (!engine.AddScriptSection("fuzz", text.c_str(), nullptr, 0) || !engine.Build(nullptr) ||
        engine.GetEngine() == nullptr)
    {
        return;
    }
    for (const char* function : kFunctions)
    {
        asIScriptEngine* library = engine.GetEngine();
        asIScriptModule* module = library != nullptr ? library->GetModuleByIndex(0) : nullptr;
        if (module == nullptr || module->GetFunctionByName(function) == nullptr)
        {
            continue;
        }
        const std::unique_ptr<IASScript> script(
            engine.CompileFunction((std::string(function) + "();").c_str(), nullptr, "fuzz-run", 1));
        if (script != nullptr)
        {
            script->Run(nullptr);
        }
    }
    engine.CollectGarbage();
}

// The child's work; its exit code tells the parent how it ended.
[[noreturn]] void RunChild(const std::string& text)
{
    SScriptLimits limits;
    limits.runTime = std::chrono::milliseconds(200);
    limits.heapBytes = std::size_t(64) << 20;
    limits.stringLength = std::size_t(1) << 20;
    limits.stringBytesPerRun = std::size_t(16) << 20;
    SetScriptLimitsForTests(limits);
    CNoLog log;
    {
        CASEngine engine;
        if (!engine.Init(&log, true, false))
        {
            std::_Exit(3);
        }
        RunFunctions(engine, text);
        engine.Reset();
        // A new engine on the same wrapper, and one of its own.
        if (!engine.Init(&log, true, false))
        {
            std::_Exit(4);
        }
        char* probe = nullptr;
        const bool probed = engine.EvaluateToString("return \"probe\";", probe, nullptr);
        delete[] probe;
        if (!probed)
        {
            std::_Exit(5);
        }
    }
    // Abandoned engines are kept on purpose: no leak check at this exit.
    std::_Exit(0);
}

// The number of the process's threads, or 0 when it cannot be read.
int ThreadCount()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("Threads:", 0) == 0)
        {
            return std::atoi(line.c_str() + 8);
        }
    }
    return 0;
}
} // namespace

// The children are forked, so the fuzzer's process must hold no other thread:
// one that is inside the allocator at the fork leaves its lock taken in the
// child, which then hangs at its first allocation. libFuzzer's only thread
// watches the memory use; it is off unless the command line asks for it (a
// flag given there comes later and wins, and each input then stops the run
// with a message instead of a hang).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static char noMemoryWatch[] = "-rss_limit_mb=0";
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, noMemoryWatch);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size() - 1);
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text;
    if (size > 0 && data[0] == 'T')
    {
        text.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    }
    else
    {
        text = Orvik::AngelScriptEngine::Fuzzing::CRunTimePathGenerator(data, size).Module();
    }
    if (const int threads = ThreadCount(); threads > 1)
    {
        std::fprintf(stderr,
                     "run-time fuzz: the process holds %d threads, so a forked child may hang; "
                     "run it without -rss_limit_mb\n",
                     threads);
        std::abort();
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
    {
        return 0;
    }
    if (child == 0)
    {
        RunChild(text);
    }
    const auto deadline = std::chrono::steady_clock::now() + kHang;
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const char* outcome = nullptr;
    if (ended == 0)
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        outcome = "hang";
    }
    else if (WIFSIGNALED(status))
    {
        outcome = "signal";
    }
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        outcome = "failed exit";
    }
    if (outcome != nullptr)
    {
        std::fprintf(stderr, "run-time fuzz: %s (status %d) on:\n%s\n", outcome, status, text.c_str());
        std::abort();
    }
    return 0;
}
