/*
 * Measures how script globals charge and refund an engine's heap under a small cap. Each test gets
 * a fresh engine with one script module built into it, and runs short snippets that call the
 * module's functions or touch its globals. Those globals carry state from one snippet to the next,
 * so the tests read the heap size around the runs to see what was kept. Some tests push until the
 * cap ends a run, while the parameterised one pairs a snippet that keeps memory with one that
 * frees it.
 */
#include "scripting/guards/ScriptLimits.h"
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

// `keepOne` adds a 512 KiB string for good. `fillForever` has no loop condition, so only an
// exception ends it, and the catch leaves its text in `outcome` for another thread to read.
constexpr const char* kModule = R"(
array<string> kept;
dictionary counts;
array<string>@ keys;
dictionary@ copy;
XmlNode@ node;
string outcome;
void keepOne() { string s; s.resize(1 << 19); kept.insertLast(s); }
void fill(dictionary@ d) { for (int i = 0; i < 20000; i++) d.set("a key longer than the inline bytes " + i, i); }
string big() { string s; s.resize(1 << 19); return s; }
class Holder { Holder@ self; string s; }
void cycles() { for (int i = 0; i < 20; i++) { Holder h; @h.self = h; h.s.resize(1 << 18); } }
void fillForever() { try { for (int i = 0; ; i++) counts.set("key " + i, i); } catch { outcome = getExceptionInfo(); } }
)";

// Scripts keeping memory in globals, across runs and in script threads,
// under an 8 MiB heap: what they hold counts in the engine's heap.
class HostileGlobals : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The limits are set through a free function, not on the engine, so they outlive the
        // fixture unless `TearDown` puts them back.
        SScriptLimits limits = Testing::TestLimits();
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
        // The engine goes first, so it is torn down under the same limits it ran with.
        engine.Reset();
        SetScriptLimitsForTests(Testing::TestLimits());
    }

    bool Run(const char* code)
    {
        // A snippet that does not compile gives null and counts as a failed run, just like one
        // ended by an exception.
        const std::unique_ptr<IASScript> script(engine.CompileFunction(code, nullptr, "run", 1));
        return script != nullptr && script->Run(nullptr);
    }

    std::string Evaluate(const char* code)
    {
        // Starts null so that `delete[]` is harmless if a failed evaluation leaves it unset; the
        // text is copied into `result` before the buffer is freed.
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
    // Sixteen strings of 512 KiB would fill the whole 8 MiB, and the engine already holds
    // something, so fewer than 16 fit.
    EXPECT_GE(runs, 8);
    EXPECT_LT(runs, 16) << "the limit ends the runs";
    EXPECT_EQ(log.Count(kError, "Exception: Out of memory"), 1) << log.All();
    EXPECT_LE(engine.GetHeapBytes(), GetScriptLimits().heapBytes);
    EXPECT_EQ(Evaluate("return \"next\";"), "next") << log.All();
}

// Each run leaves cycles holding strings, more than half the heap; no run
// keeps anything, so none runs out of memory.
TEST_F(HostileGlobals, RunsThatKeepNothingNeverRunOutOfMemory)
{
    const CWatchdog watchdog("runs leaving cycles");
    // One run leaves 20 strings of 256 KiB, 5 MiB in all; two runs' garbage would pass 8 MiB, so
    // the runs succeed only if earlier cycles are collected.
    for (int run = 0; run < 10; ++run)
    {
        EXPECT_TRUE(Run("cycles();")) << "run " << run << "\n" << log.All();
    }
    EXPECT_EQ(log.Count(kError), 0) << log.All();
}

TEST_F(HostileGlobals, AThreadFillingADictionaryEndsWithOutOfMemory)
{
    const CWatchdog watchdog("a thread filling a dictionary");
    // The owner reads the outcome and clears the dictionary only after the
    // thread ended.
    ASSERT_EQ(Evaluate("Thread@ t = Thread::CreateThread(fillForever); t.run(); "
                       "return t.wait() == 1 ? outcome : \"still running\";"),
              "Out of memory")
        << log.All();
    // Catching the exception does not undo the entries already set, so the global dictionary still
    // holds most of the heap here.
    EXPECT_GE(engine.GetHeapBytes(), GetScriptLimits().heapBytes / 2);
    EXPECT_LE(engine.GetHeapBytes(), GetScriptLimits().heapBytes);
    EXPECT_TRUE(Run("counts.deleteAll();")) << log.All();
    EXPECT_LE(engine.GetHeapBytes(), GetScriptLimits().heapBytes / 4);
}
// Memory a run keeps, and the run that frees it.
struct SHeldByGlobals
{
    const char* name;
    const char* keep;
    const char* free;
    // A lower bound on the growth, not the exact size.
    std::size_t bytes;
};

// For the first row, three strings of 512 KiB make 1.5 MiB, and doubling one to 1 MiB brings them
// to 2 MiB. The key and copy rows empty `counts` so that only the second holder is measured.
const SHeldByGlobals kHeldByGlobals[] = {
    // The appended string doubles its buffer.
    {"Strings", "keepOne(); keepOne(); keepOne(); kept[0] += \"x\";", "kept.resize(0);", 2 * kMiB},
    {"DictionaryEntries", "fill(counts);", "counts.deleteAll();", 2 * kMiB},
    {"DictionaryKeys", "fill(counts); @keys = counts.getKeys(); counts.deleteAll();", "@keys = null;",
     2 * kMiB},
    {"DictionaryCopy", "fill(counts); @copy = dictionary(); copy = counts; counts.deleteAll();",
     "@copy = null;", 2 * kMiB},
    {"XmlNodeName", "@node = XmlNode(); node.name = big();", "@node = null;", kMiB / 2},
    {"XmlNodeAttributes", "@node = XmlNode(); fill(node.attributes);", "@node = null;", 2 * kMiB},
};

// Takes only the parameter interface, since the fixture already derives from `Test`.
class HostileGlobalsKept : public HostileGlobals, public ::testing::WithParamInterface<SHeldByGlobals>
{
};

TEST_P(HostileGlobalsKept, CountsInTheHeapAndIsRefundedWhenFreed)
{
    const SHeldByGlobals& kept = GetParam();
    const std::size_t before = engine.GetHeapBytes();
    ASSERT_TRUE(Run(kept.keep)) << log.All();
    EXPECT_GE(engine.GetHeapBytes(), before + kept.bytes);
    ASSERT_TRUE(Run(kept.free)) << log.All();
    // The collector frees dictionaries and XML nodes.
    engine.CollectGarbage();
    // The slack of 64 KiB is far below the smallest row's 512 KiB, so a row whose memory stayed
    // charged would fail.
    EXPECT_LE(engine.GetHeapBytes(), before + 64 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileGlobalsKept, ::testing::ValuesIn(kHeldByGlobals),
                         [](const ::testing::TestParamInfo<SHeldByGlobals>& info)
                         { return info.param.name; });
} // namespace
} // namespace Orvik::AngelScriptEngine
