#include "scripting/guards/ScriptLimits.h"
#include "scripting/guards/ScriptMemory.h"
#include "scripting/tests/ScriptTestSupport.h"
#include "scripting/threads/ASThread.h"
#include "testsupport/CTempFolder.h"
#include "testsupport/Sanitizers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::CWatchdog;
using Testing::kError;
using Testing::kInfo;

constexpr const char* kHelpers = R"(
class Stuck { ~Stuck() { while (true) {} } }
class Cycle { Cycle@ other; ~Cycle() { while (true) {} } }
Stuck@ keptStuck;
Thread@ keptThread;
void looper() { while (true) {} }
void waitsOnLooper() { Thread@ other = Thread::CreateThread(looper); other.run(); other.wait(); }
void receivesOnce() { Thread::ReceiveForever(); }
int announced() { Thread::Send(any(1)); return 1; }
void blocksNatively() { blockInNativeCode(announced()); }
dictionary gd;
array<int>@ g = array<int>(16);
array<int> table(1000, 1);
dictionary settings = {{"gain", 1}};
int sumA;
int sumB;
void dclear() { for (int i = 0; i < 200000; i++) { gd.deleteAll(); gd.set("k", i); } }
void dwrite() { for (int i = 0; i < 200000; i++) gd["k"] = i; }
void swapper() { for (int i = 0; i < 200000; i++) @g = array<int>(16); }
void writer() { for (int i = 0; i < 200000; i++) g[3] = i; }
int sumTable() { int s = 0; for (int n = 0; n < 300000; n++) s += table[n % 1000]; return s; }
void sumTableA() { sumA = sumTable(); }
void sumTableB() { sumB = sumTable(); }
int sumSettings() { int s = 0; for (int n = 0; n < 100000; n++) { int64 v = 0; settings.get("gain", v); s += v; } return s; }
void sumSettingsA() { sumA = sumSettings(); }
void sumSettingsB() { sumB = sumSettings(); }
void both(ThreadFunction@ a, ThreadFunction@ b)
{
    Thread@ x = Thread::CreateThread(a);
    Thread@ y = Thread::CreateThread(b);
    x.run();
    y.run();
    if (x.wait() != 1 || y.wait() != 1) throw("not joined");
}
class Held { int v; }
dictionaryValue heldValue;
array<dictionaryValue> heldValues(2);
class HoldsValue { dictionaryValue value; }
HoldsValue holdsValue;
class Node { Node@ a; Node@ b; }
Node@ tree(int depth) { Node n; if (depth > 0) { @n.a = tree(depth - 1); @n.b = tree(depth - 1); } return n; }
Node@ grown;
class Maker { Maker@ self; ~Maker() { @grown = tree(20); } }
class Link { Link@ next; }
Link@ chain;
)";

// A native call that no stop flag ends: it returns once the test releases it.
// It blocks as a script's system command may, with the engine's execution
// lock let go.
struct SNativeBlock
{
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
};

SNativeBlock& NativeBlock()
{
    static SNativeBlock block;
    return block;
}

void BlockInNativeCode(int)
{
    const CRunBudget::CBlockingCall blocking;
    SNativeBlock& block = NativeBlock();
    std::unique_lock lock(block.mutex);
    block.released.wait(lock, [&block] { return block.open; });
}

void ReleaseNativeBlock(bool open)
{
    SNativeBlock& block = NativeBlock();
    {
        const std::lock_guard lock(block.mutex);
        block.open = open;
    }
    block.released.notify_all();
}

// The error of the rows that test the run-time limit; only they run under it.
constexpr const char* kRunTimedOut = "ran longer than 250 ms";

struct SHostileRun
{
    const char* name;
    // Run on the owner's thread; "$DIR" names the test's folder.
    const char* code;
    // The message the run, or the Reset after it, logs (null: none is an
    // error), and its level.
    const char* message;
    int level;
    // Whether the system refuses the run's first thread start.
    bool failStart;
};

const SHostileRun kHostileRuns[] = {
    {"FindLoop", "array<int> a(2000000); for (;;) a.find(-1);", kRunTimedOut, kError, false},
    {"LongNeedle", "string s; s.resize(4000000); string n; n.resize(2000000); n += \"x\"; s.findFirst(n);",
     kRunTimedOut, kError, false},
    {"LongNeedleFromTheEnd",
     "string s; s.resize(4000000); string n = \"x\"; n.resize(2000000); s.findLast(n);", kRunTimedOut, kError,
     false},
    {"DestructorLoopsInAGlobal", "@keptStuck = Stuck();", kRunTimedOut, kError, false},
    {"DestructorsLoopInReleasedLocals",
     "array<Stuck@> kept; for (int i = 0; i < 100; i++) kept.insertLast(Stuck()); while (true) {}",
     kRunTimedOut, kError, false},
    {"DestructorLoopsInACycle", "Cycle c; @c.other = c;", kRunTimedOut, kError, false},
    {"ThreadWaitsOnALooper", "@keptThread = Thread::CreateThread(waitsOnLooper); keptThread.run();", nullptr,
     kError, false},
    {"ThreadStartFails",
     "Thread@ t = Thread::CreateThread(looper); if (t.run() || t.isRunning() || t.wait(0) != -1) "
     "throw(\"started\"); if (!t.run()) throw(\"refused again\");",
     nullptr, kError, true},
    {"SeventeenThreads",
     "int started = 0; for (int i = 0; i < 17; i++) { Thread@ t = Thread::CreateThread(looper); "
     "if (t.run()) started++; } if (started != 16) throw(\"started \" + started);",
     nullptr, kError, false},
    {"MessageFlood",
     "@keptThread = Thread::CreateThread(receivesOnce); keptThread.run(); "
     "for (;;) keptThread.send(any(\"message\"));",
     kRunTimedOut, kError, false},
    {"PrintFlood", "string s; s.resize(1000); for (int i = 0; i < 2000; i++) print(s);", "output truncated",
     kInfo, false},
    {"LongLine", "file f; f.open(\"$DIR/long.txt\", \"r\"); f.readLine();", "Exception: Line too long",
     kError, false},
    {"ShortLines",
     "file f; f.open(\"$DIR/short.txt\", \"r\"); if (f.readLine() != \"ab\\n\" || f.readLine() != \"cd\") "
     "throw(\"lines\");",
     nullptr, kError, false},
    {"CurrentPathOutsideTheFolders",
     "filesystem fs; if (fs.changeCurrentPath(\"/etc\") || !fs.changeCurrentPath(\"$DIR\")) "
     "throw(\"answered\");",
     nullptr, kError, false},
    {"FormatIntWidth", "formatInt(1, \"\", 100000);", "Exception: Format width too large", kError, false},
    {"FormatFloatPrecision", "formatFloat(1, \"\", 0, 100000);", "Exception: Format width too large", kError,
     false},
    // Script threads take turns under the engine's lock: the library's
    // reference counts and the dictionary's values are not safe for two
    // threads at once. Each thread runs a fixed number of iterations.
    {"ThreadsClearAndWriteOneDictionary", "both(@dclear, @dwrite);", nullptr, kError, false},
    {"ThreadsSwapAndWriteOneArray", "both(@swapper, @writer);", nullptr, kError, false},
    // Readers of one container are not refused.
    {"ThreadsSumOneTable",
     "both(@sumTableA, @sumTableB); if (sumA != 300000 || sumB != 300000) throw(\"sums \" + sumA + \" \" + sumB);",
     nullptr, kError, false},
    {"ThreadsGetFromOneDictionary",
     "both(@sumSettingsA, @sumSettingsB); "
     "if (sumA != 100000 || sumB != 100000) throw(\"sums \" + sumA + \" \" + sumB);",
     nullptr, kError, false},
    // Values that hold objects are freed by their own engine at unload.
    {"GlobalValueHoldsAnObject", "heldValue = @Held();", nullptr, kError, false},
    {"ArrayOfValuesHoldsAnObject", "heldValues[1] = @Held();", nullptr, kError, false},
    {"MemberValueHoldsAnObject", "holdsValue.value = @Held();", nullptr, kError, false},
    // A destructor the collector runs outside a run is bounded as a run is:
    // only the reference bound ends it under the test limits.
    {"CollectedDestructorMakesTooManyObjects", "Maker m; @m.self = m;",
     "Out of memory: more than 500000 objects and handles", kError, false},
};

class HostileScriptRuns : public ::testing::TestWithParam<SHostileRun>
{
protected:
    void SetUp() override
    {
        std::ofstream(folder.File("long.txt")) << std::string(kReadLineBytes + 1, 'a') << "\n";
        std::ofstream(folder.File("short.txt")) << "ab\ncd";
        System::CAllowedFolders folders;
        folders.AddReadFolder(folder.File("").c_str());
        engine.SetAllowedFolders(folders);
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
        ASSERT_GE(engine.GetEngine()->RegisterGlobalFunction("void blockInNativeCode(int)",
                                                             asFUNCTION(BlockInNativeCode), asCALL_CDECL),
                  0);
        ASSERT_TRUE(engine.AddScriptSection("helpers", kHelpers, nullptr, 0) && engine.Build(nullptr))
            << log.All();
    }
    void TearDown() override { SetScriptLimitsForTests(Testing::TestLimits()); }

    TestSupport::CTempFolder folder;
    Testing::CScriptLog log;
    CASEngine engine;
};

TEST_P(HostileScriptRuns, EndWithTheirErrorLeaveTheEngineUsableAndResetReturns)
{
    const SHostileRun& hostile = GetParam();
    std::string code = hostile.code;
    for (std::size_t at = code.find("$DIR"); at != std::string::npos; at = code.find("$DIR"))
    {
        code.replace(at, 4, folder.File(""));
    }
    const std::unique_ptr<IASScript> script(engine.CompileFunction(code.c_str(), nullptr, "hostile", 1));
    ASSERT_NE(script, nullptr) << log.All();
    if (hostile.failStart)
    {
        ASThread::FailNextStartForTests();
    }
    Testing::RunHostileThenNextThenReset(
        engine, *script, hostile.name, log,
        hostile.message == kRunTimedOut ? std::optional(std::chrono::milliseconds(250)) : std::nullopt);
    if (hostile.message == nullptr)
    {
        EXPECT_EQ(log.Count(kError), 0) << log.All();
    }
    else
    {
        EXPECT_GE(log.Count(hostile.level, hostile.message), 1) << log.All();
    }
    EXPECT_LE(log.Count(kInfo, "output truncated"), 1);
}

std::size_t ThreadsOfTheProcess()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::size_t(std::distance(begin(tasks), end(tasks)));
}

// A thread blocked in a native call does not stop; Reset leaves it and
// returns, and the thread, once the call returns, ends and takes the engine
// with it (the test waits for the thread's end). The thread announces the
// call from a function whose return reaches no line callback, so it cannot
// be stopped before the call.
TEST_F(HostileScriptRuns, ResetLeavesAThreadBlockedInANativeCall)
{
    if (Orvik::TestSupport::kUnderThreadSanitizer)
    {
        GTEST_SKIP()
            << "the left thread ends unjoined: the sanitizer sees no order between its last reads of "
               "the limits and the next test's change of them";
    }
    ReleaseNativeBlock(false);
    const std::size_t heapBefore = GetScriptHeapBytes();
    std::size_t threadsBefore = 0;
    {
        const CWatchdog watchdog("a blocked thread");
        threadsBefore = ThreadsOfTheProcess();
        const std::string code = "@keptThread = Thread::CreateThread(blocksNatively); keptThread.run(); "
                                 "keptThread.receiveForever();";
        const std::unique_ptr<IASScript> script(engine.CompileFunction(code.c_str(), nullptr, "blocked", 1));
        ASSERT_TRUE(script != nullptr && script->Run(nullptr)) << log.All();
        engine.Reset();
    }
    EXPECT_EQ(log.Count(kError, "did not stop"), 1) << log.All();
    {
        const CWatchdog watchdog("the left thread's end");
        ReleaseNativeBlock(true);
        while (GetScriptHeapBytes() > heapBefore || ThreadsOfTheProcess() > threadsBefore)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

// The library frees a released chain one object per pass over its objects:
// Reset collects in steps linear in the objects, so a chain near the
// reference bound unloads at once, and the wrapper starts over.
TEST_F(HostileScriptRuns, ResetFreesALongChain)
{
    const CWatchdog watchdog("a long chain at reset");
    const std::unique_ptr<IASScript> script(engine.CompileFunction(
        "for (int i = 0; i < 200000; i++) { Link l; @l.next = chain; @chain = l; }", nullptr, "chain", 1));
    ASSERT_TRUE(script != nullptr && script->Run(nullptr)) << log.All();
    engine.Reset();
    EXPECT_EQ(log.Count(kError), log.Count(kError, "left unreleased")) << log.All();
    EXPECT_LE(log.Count(kError), 1);
    ASSERT_TRUE(engine.Init(&log, true, false));
    char* next = nullptr;
    EXPECT_TRUE(engine.EvaluateToString("return \"next\";", next, nullptr)) << log.All();
    delete[] next;
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileScriptRuns, ::testing::ValuesIn(kHostileRuns),
                         [](const ::testing::TestParamInfo<SHostileRun>& info) { return info.param.name; });
} // namespace
} // namespace Orvik::AngelScriptEngine
