#include "scripting/ScriptLimits.h"
#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::CWatchdog;
using Testing::kError;

constexpr std::size_t kMiB = std::size_t(1) << 20;

constexpr const char* kModule = R"(
array<string> kept;
void keepOne() { string s; s.resize(1 << 19); kept.insertLast(s); }
)";

// Scripts keeping memory in globals, across runs and in script threads,
// under an 8 MiB heap: what they hold counts in the engine's heap.
class HostileGlobals : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SScriptLimits limits;
        limits.runTime = std::chrono::seconds(1);
        limits.heapBytes = 8 * kMiB;
        limits.stringLength = kMiB;
        SetScriptLimitsForTests(limits);
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
        ASSERT_TRUE(engine.AddScriptSection("globals", kModule, nullptr, 0) && engine.Build(nullptr))
            << log.All();
    }
    void TearDown() override
    {
        engine.Reset();
        SetScriptLimitsForTests(SScriptLimits());
    }

    bool Run(const char* code)
    {
        const std::unique_ptr<IASScript> script(engine.CompileFunction(code, nullptr, "run", 1));
        return script != nullptr && script->Run(nullptr);
    }

    std::string Evaluate(const char* code)
    {
        char* text = nullptr;
        std::string result = engine.EvaluateToString(code, text, nullptr) ? text : "<failed>";
        delete[] text;
        return result;
    }

    Testing::CScriptLog log;
    CASEngine engine;
};

TEST_F(HostileGlobals, StringsKeptAcrossRunsCountUntilTheHeapLimitEndsThem)
{
    const CWatchdog watchdog("strings kept across runs");
    int runs = 0;
    std::size_t heap = engine.GetHeapBytes();
    while (runs < 40 && Run("keepOne();"))
    {
        ++runs;
        EXPECT_GE(engine.GetHeapBytes(), heap + kMiB / 2) << "run " << runs;
        heap = engine.GetHeapBytes();
    }
    EXPECT_GE(runs, 8);
    EXPECT_LT(runs, 16) << "the limit ends the runs";
    EXPECT_EQ(log.Count(kError, "Exception: Out of memory"), 1) << log.All();
    EXPECT_LE(engine.GetHeapBytes(), GetScriptLimits().heapBytes);
    EXPECT_EQ(Evaluate("return \"next\";"), "next") << log.All();
}

TEST_F(HostileGlobals, FreedStringsAreRefunded)
{
    const std::size_t before = engine.GetHeapBytes();
    ASSERT_TRUE(Run("keepOne(); keepOne(); keepOne(); kept[0] += \"x\";")) << log.All();
    EXPECT_GE(engine.GetHeapBytes(), before + 2 * kMiB) << "the appended string doubled its buffer";
    ASSERT_TRUE(Run("kept.resize(0);")) << log.All();
    EXPECT_LE(engine.GetHeapBytes(), before + 64 * 1024);
}
} // namespace
} // namespace Orvik::AngelScriptEngine
