#include "scripting/ScriptLimits.h"
#include "scripting/ScriptMemory.h"
#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::CWatchdog;
using Testing::kError;

// The peak resident set size of the process in bytes.
std::size_t PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmHWM:", 0) == 0)
        {
            return std::stoull(line.substr(6)) * 1024;
        }
    }
    return 0;
}

constexpr const char* kRunaways = R"(
void whileTrue() { while (true) {} }
void forEver() { for (;;); }
void recurse() { recurse(); }
int depth(int n) { return n == 0 ? 0 : 1 + depth(n - 1); }
void recursion2000() { depth(2000); }
void recursion900() { depth(900); }
void hugeArray() { array<int> a(1000000000); }
void doubling() { string s = "x"; while (true) s += s; }
void appendBig() { string big; big.resize(16777216); array<string> kept; while (true) kept.insertLast(big); }
void growDictionary() { dictionary d; for (int i = 0; ; i++) d.set(formatInt(i), i); }
)";

struct SRunaway
{
    const char* function;
    // The error the run ends with; null for a run within the limits.
    const char* error;
    // Whether a nested exec of it stops its outer run too (the time and
    // depth limits count in the outer run; an exception ends only the exec).
    bool stopsOuter;
};

const SRunaway kCases[] = {
    {"whileTrue", "Error: Script stopped: it ran longer than 1000 ms in runaways(", true},
    {"forEver", "Error: Script stopped: it ran longer than 1000 ms in runaways(", true},
    {"recurse", "Error: Script stopped: its calls nested deeper than 1000 in runaways(", true},
    {"recursion2000", "Error: Script stopped: its calls nested deeper than 1000 in runaways(", true},
    {"recursion900", nullptr, false},
    {"hugeArray", "Exception: Out of memory", false},
    {"doubling", "Exception: String too long in runaways(", false},
    {"appendBig", "Exception: Out of memory in runaways(", false},
    {"growDictionary", "Error: Script stopped: it ran longer than 1000 ms in runaways(", true},
};

class ScriptLimits : public ::testing::TestWithParam<std::tuple<SRunaway, bool>>
{
protected:
    void SetUp() override
    {
        SScriptLimits limits;
        limits.runTime = std::chrono::milliseconds(1000);
        limits.heapBytes = std::size_t(64) << 20;
        limits.stringBytesPerRun = std::size_t(32) << 20;
        SetScriptLimitsForTests(limits);
        // The library keeps a little per-thread data from the first engine on.
        CASEngine warmUp;
        warmUp.Init(nullptr, true, false);
    }
    void TearDown() override { SetScriptLimitsForTests(SScriptLimits()); }
};

TEST_P(ScriptLimits, ARunawayEndsWithItsErrorAndTheEngineStaysUsable)
{
    const auto& [runaway, nested] = GetParam();
    const std::size_t heapAtStart = GetScriptHeapBytes();
    const std::size_t peakAtStart = PeakResidentBytes();
    {
        Testing::CScriptLog log;
        CASEngine engine;
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
        ASSERT_TRUE(engine.AddScriptSection("runaways", kRunaways, nullptr, 0));
        ASSERT_TRUE(engine.Build(nullptr)) << log.All();
        const std::string call = std::string(runaway.function) + "();";
        const std::string code = nested ? "exec(\"" + call + "\");" : call;
        const std::unique_ptr<IASScript> script(engine.CompileFunction(code.c_str(), nullptr, "limits", 1));
        ASSERT_NE(script, nullptr) << log.All();
        bool finished = false;
        {
            const CWatchdog watchdog(code);
            finished = script->Run(nullptr);
        }
        if (runaway.error == nullptr)
        {
            EXPECT_TRUE(finished);
            EXPECT_EQ(log.Count(kError), 0) << log.All();
        }
        else
        {
            EXPECT_EQ(finished, nested && !runaway.stopsOuter);
            EXPECT_EQ(log.Count(kError, runaway.error), 1) << log.All();
            EXPECT_EQ(log.Count(kError), 1) << log.All();
        }
        char* probe = nullptr;
        EXPECT_TRUE(engine.EvaluateToString(R"(string s; s.resize(1000); return "probe";)", probe, nullptr))
            << log.All();
        delete[] probe;
    }
    EXPECT_EQ(GetScriptHeapBytes(), heapAtStart);
    // The kernel's resident counts are approximate, so the peak read later
    // may lie a few pages below the first reading.
    const std::size_t peak = PeakResidentBytes();
    EXPECT_LT(peak > peakAtStart ? peak - peakAtStart : 0, std::size_t(256) << 20);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<SRunaway, bool>>& info)
{
    return std::string(std::get<0>(info.param).function) + (std::get<1>(info.param) ? "Nested" : "");
}

INSTANTIATE_TEST_SUITE_P(Runaways, ScriptLimits,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()), CaseName);

TEST(ScriptLimitsDefaults, AreTheDocumentedConstants)
{
    const SScriptLimits& limits = GetScriptLimits();
    EXPECT_EQ(limits.runTime, std::chrono::milliseconds(2000));
    EXPECT_EQ(limits.callDepth, 1000U);
    EXPECT_EQ(limits.heapBytes, std::size_t(512) << 20);
    EXPECT_EQ(limits.stringLength, std::size_t(16) << 20);
    EXPECT_EQ(limits.stringBytesPerRun, std::size_t(512) << 20);
}
} // namespace
} // namespace Orvik::AngelScriptEngine
