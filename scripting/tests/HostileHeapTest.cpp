#include "scripting/guards/ScriptLimits.h"
#include "scripting/guards/ScriptMemory.h"
#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::CWatchdog;
using Testing::kError;

constexpr std::size_t kHeapMebibyte = std::size_t(1) << 20;

constexpr const char* kHostileHeapScripts = R"(
array<dictionary@> parked;
// Arrays of 3 MiB, two of which pass a cap 4 MiB above the start.
void allocate() { for (int i = 0; i < 20; i++) { try { array<int> a(3 << 18); } catch {} } }
int allocateOnThreads()
{
    array<Thread@> threads;
    for (int i = 0; i < 8; i++) { threads.insertLast(Thread::CreateThread(allocate)); threads[i].run(); }
    for (int i = 0; i < 8; i++) threads[i].wait();
    return 1;
}
// Dictionaries holding a string each are parked and become garbage; an array
// is asked for before each (when it is larger than what each iteration
// makes, the heap meets the cap first at the array).
void parkAndEmpty(int count, int stringBytes, int probeBytes)
{
    for (int i = 0; i < count; i++)
    {
        if (probeBytes > 0) { array<uint8> probe(probeBytes); }
        string s; s.resize(stringBytes);
        dictionary d; d.set("k", s);
        parked.insertLast(d);
        parked.resize(0);
    }
}
// Cycles of parking dictionaries that hold a string each, then dropping
// them all, within one run.
void parkCycles(int cycles, int count, int stringBytes)
{
    for (int c = 0; c < cycles; c++)
    {
        for (int i = 0; i < count; i++)
        {
            string s; s.resize(stringBytes);
            dictionary d; d.set("k", s);
            parked.insertLast(d);
        }
        parked.resize(0);
    }
}
// Short-lived arrays and strings of 256 KiB each.
void churn(int rounds)
{
    for (int i = 0; i < rounds; i++) { array<int> a(1 << 16); string s; s.resize(1 << 18); }
}
void nothing() {}
)";

// An engine with automatic collection on or off, the scripts built and its
// heap capped the given bytes above what it holds then.
class HostileHeap : public ::testing::Test
{
protected:
    void Start(bool garbageCollect, std::size_t room)
    {
        ASSERT_TRUE(engine.Init(&log, garbageCollect, false));
        engine.SetMessageLog(&log);
        ASSERT_TRUE(engine.AddScriptSection("heap", kHostileHeapScripts, nullptr, 0) && engine.Build(nullptr))
            << log.All();
        SScriptLimits limits = Testing::TestLimits();
        limits.heapBytes = engine.GetHeapBytes() + room;
        SetScriptLimitsForTests(limits);
    }
    void TearDown() override { SetScriptLimitsForTests(Testing::TestLimits()); }

    bool Run(const std::string& code)
    {
        const std::unique_ptr<IASScript> script(engine.CompileFunction(code.c_str(), nullptr, "run", 1));
        return script != nullptr && script->Run(nullptr);
    }

    Testing::CScriptLog log;
    CASEngine engine;
};

// Script threads of one engine take their arrays from one heap: a request is
// reserved in one step, so that two never pass the cap together. The test
// samples the heap while they run.
TEST_F(HostileHeap, ThreadsAllocatingAtOnceNeverPassTheCap)
{
    Start(true, 4 * kHeapMebibyte);
    const std::size_t cap = GetScriptLimits().heapBytes;
    std::atomic<bool> done{false};
    std::size_t highest = 0;
    std::thread sampler(
        [&]
        {
            while (!done.load())
            {
                highest = std::max(highest, engine.GetHeapBytes());
            }
        });
    {
        const CWatchdog watchdog("threads allocating at once");
        EXPECT_TRUE(Run("allocateOnThreads();")) << log.All();
    }
    done.store(true);
    sampler.join();
    EXPECT_LE(highest, cap);
    EXPECT_TRUE(Run("array<int> a(1000);")) << log.All();
}

// With automatic collection off, garbage fills the heap; an array the heap
// does not take has the garbage collected first and is then made.
TEST_F(HostileHeap, GarbageIsCollectedBeforeAnArrayIsRefused)
{
    Start(false, 8 * kHeapMebibyte);
    const CWatchdog watchdog("garbage at the cap");
    EXPECT_TRUE(Run("parkAndEmpty(40, 1 << 20, 3 << 20);")) << log.All();
    EXPECT_EQ(log.Count(kError), 0) << log.All();
}

// Garbage that one run makes and drops piles up in the collector's old
// generation; at the cap it is collected before anything is refused, so a
// run that holds little at a time is never refused.
TEST_F(HostileHeap, GarbageOfOneRunIsCollectedAtTheCap)
{
    Start(true, 64 * kHeapMebibyte);
    const CWatchdog watchdog("garbage of one run");
    EXPECT_TRUE(Run("parkCycles(200, 500, 1 << 10);")) << log.All();
    EXPECT_EQ(log.Count(kError), 0) << log.All();
}

// What one run frees is kept from reuse until the run ends, outside the
// heap: a run that makes and drops ten times the cap is never refused.
TEST_F(HostileHeap, MemoryFreedInARunIsNotChargedToTheCap)
{
    Start(true, 8 * kHeapMebibyte);
    CScriptQuarantine& quarantine =
        static_cast<CScriptHeap*>(engine.GetEngine()->GetUserData(kHeapUserData))->Quarantine();
    std::atomic<bool> done{false};
    std::size_t highest = 0;
    std::thread sampler(
        [&]
        {
            while (!done.load())
            {
                highest = std::max(highest, quarantine.GetBytes());
            }
        });
    {
        const CWatchdog watchdog("memory freed in a run");
        EXPECT_TRUE(Run("churn(160);")) << log.All();
    }
    done.store(true);
    sampler.join();
    EXPECT_EQ(log.Count(kError), 0) << log.All();
    EXPECT_GT(highest, GetScriptLimits().heapBytes);
    EXPECT_LE(highest, kQuarantineBytes);
    EXPECT_EQ(quarantine.GetBytes(), 0U);
}

// With automatic collection off, each run ends with a step of the collector,
// so garbage left by one run goes within later runs.
TEST_F(HostileHeap, RunsLetTheCollectorStep)
{
    Start(false, 64 * kHeapMebibyte);
    const CWatchdog watchdog("garbage after runs");
    ASSERT_TRUE(Run("parkAndEmpty(8, 1 << 20, 0);")) << log.All();
    const std::size_t parked = engine.GetHeapBytes();
    for (int run = 0; run < 100 && engine.GetHeapBytes() + 4 * kHeapMebibyte > parked; ++run)
    {
        ASSERT_TRUE(Run("nothing();")) << log.All();
    }
    EXPECT_LT(engine.GetHeapBytes() + 4 * kHeapMebibyte, parked);
}
} // namespace
} // namespace Orvik::AngelScriptEngine
