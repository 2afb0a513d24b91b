#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <tuple>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::CScriptTest;
using Testing::CWatchdog;
using Testing::kError;
using Testing::kInfo;

constexpr const char* kLibraryFailed = "the script library failed";
constexpr const char* kLeftUnreleased = "left unreleased";

// Runs with a shorter run-time limit while it lives: the limit is what
// ends the test's runs and destructors, whatever the machine's speed.
class CRunTimeLimit
{
public:
    explicit CRunTimeLimit(std::chrono::milliseconds runTime) : m_before(GetScriptLimits())
    {
        SScriptLimits limits = m_before;
        limits.runTime = runTime;
        SetScriptLimitsForTests(limits);
    }
    ~CRunTimeLimit() { SetScriptLimitsForTests(m_before); }
    CRunTimeLimit(const CRunTimeLimit&) = delete;
    CRunTimeLimit& operator=(const CRunTimeLimit&) = delete;

private:
    SScriptLimits m_before;
};

// The script heap's bound while it lives (0: the bound in force).
class CHeapLimit
{
public:
    explicit CHeapLimit(std::size_t heapBytes) : m_before(GetScriptLimits())
    {
        SScriptLimits limits = m_before;
        limits.heapBytes = heapBytes != 0 ? heapBytes : m_before.heapBytes;
        SetScriptLimitsForTests(limits);
    }
    ~CHeapLimit() { SetScriptLimitsForTests(m_before); }
    CHeapLimit(const CHeapLimit&) = delete;
    CHeapLimit& operator=(const CHeapLimit&) = delete;

private:
    SScriptLimits m_before;
};

class HostileRunTime : public CScriptTest
{
protected:
    bool Call(const char* function) { return Run((std::string(function) + "();").c_str()); }

    // Unload, then a new engine on the same wrapper builds and runs.
    void ExpectResetThenNewEngineRuns()
    {
        engine.Reset();
        EXPECT_EQ(log.Count(kError, kLibraryFailed), 0) << log.All();
        EXPECT_EQ(log.Count(kError, kLeftUnreleased), 0) << log.All();
        ASSERT_TRUE(engine.Init(&log, true, false)) << log.All();
        ASSERT_TRUE(Build("int probe() { return 7; }")) << log.All();
        EXPECT_EQ(Evaluate("return \"\" + probe();"), "7") << log.All();
    }
};

// Texts whose constructors stop before every member exists, left to the
// collector mid-life (collect) and at unload.
struct SHalfBuilt
{
    const char* name;
    const char* text;
    const char* error;
    // Only the row about the time limit reaches it.
    std::chrono::milliseconds runTime = Testing::kUnreachedRunTime;
};

const SHalfBuilt kHalfBuilt[] = {
    {"DepthLimit", "class C { ref@ r; } void f() { C c; f(); } void main() { f(); }",
     "calls nested deeper than"},
    {"DepthLimitInAMemberInitialiser",
     "class C { dictionaryValue v; ref@ r; int n = g(); dictionaryValue v2; ref@ r2; any a; dictionary d; } "
     "int g() { C c; return 1; } void main() { C c; }",
     "calls nested deeper than"},
    {"Exception",
     "class C { C@ s; ref@ r = f(); dictionaryValue v; ref@ f() { throw(\"in constructor\"); return null; } "
     "} "
     "void main() { C c; }",
     "in constructor"},
    {"ExceptionDestructorTouchesMembers",
     "class C { ref@ r = f(); dictionaryValue v; ref@ f() { throw(\"in constructor\"); return null; } "
     "~C() { @r = null; v = 1; } } void main() { C c; }",
     "in constructor"},
    {"TimeLimit",
     "class C { C@ s; ref@ r = f(); dictionaryValue v; ref@ f() { while (true) {} return null; } } "
     "void main() { C c; }",
     "ran longer than", std::chrono::milliseconds(500)},
};

class HalfBuiltObjectsRows : public ::testing::TestWithParam<SHalfBuilt>
{
};

TEST_P(HalfBuiltObjectsRows, AreEnumeratedReleasedAndDestroyedByCollectionsAndUnload)
{
    const SHalfBuilt& row = GetParam();
    for (const bool collectMidLife : {false, true})
    {
        const CRunTimeLimit limit(row.runTime);
        const CWatchdog watchdog(row.name);
        Testing::CScriptLog log;
        CASEngine engine;
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
        ASSERT_TRUE(engine.AddScriptSection("main", row.text, nullptr, 0) && engine.Build(nullptr))
            << log.All();
        const std::unique_ptr<IASScript> main(engine.CompileFunction("main();", nullptr, "run", 0));
        ASSERT_NE(main, nullptr) << log.All();
        EXPECT_FALSE(main->Run(nullptr));
        EXPECT_GE(log.Count(kError, row.error), 1) << log.All();
        if (collectMidLife)
        {
            engine.CollectGarbage();
        }
        engine.Reset();
        EXPECT_EQ(log.Count(kError, kLibraryFailed), 0) << log.All();
        EXPECT_EQ(log.Count(kError, kLeftUnreleased), 0) << log.All();
        ASSERT_TRUE(engine.Init(&log, true, false));
        char* result = nullptr;
        EXPECT_TRUE(engine.EvaluateToString("return \"next\";", result, nullptr)) << log.All();
        delete[] result;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HalfBuiltObjectsRows, ::testing::ValuesIn(kHalfBuilt),
                         [](const ::testing::TestParamInfo<SHalfBuilt>& info) { return info.param.name; });

constexpr const char* kExecInCollectedDestructor = R"(
funcdef void F0(); funcdef bool FB(int); funcdef int FI(int);
class C { int v; C@ h; array<C@> arr; dictionary d; dictionaryValue dv; any an; ref@ r; F0@ fn;
  C() {} C(int x) { v = x; }
  int opCmp(const C&in o) const { return v - o.v; }
  bool opEquals(const C&in o) const { gi.reverse(); gi.insertLast(gi[0]); return v == o.v; }
  void m() {  }
  ~C() { bytecode@ b = compile("ga.store(@gd); C@ c; ga.retrieve(@c); int i; ga.retrieve(i);"); if (b !is null) exec(b); } }
class G { G@ self; C@ c; ~G() {  } }
array<C@> gA; array<int> gi = {3, 1, 2}; array<C> gv; dictionary gd; any ga; ref@ gr; C@ gc; string gs = "abc";
datetime gdt; int gn = 0;
void act() { gi.removeAt(100); }
void main() { Thread@ t = Thread::CreateThread(act); if (t !is null) { t.run(); t.wait(300); } exec("C c; @c.h = c; c.arr.insertLast(c); c.d.set(\"c\", @c); c.an.store(@c); @c.r = c; @c.fn = F0(c.m);"); C dc; gv.resize(0); gv.insertLast(C(2)); gv.insertLast(C(1)); int f = gv.find(C(1)); gn = 1; }
)";

// A run on the owner's context below another context on the same stack (a
// destructor run by the collector on a context of its own) is not
// prepared again: the nested run takes a context of its own.
TEST_P(HostileRunTime, ExecInADestructorRunByTheCollectorInARunLetsTheRunGoOn)
{
    const CWatchdog watchdog("exec in a collected destructor");
    ASSERT_TRUE(Build(kExecInCollectedDestructor)) << log.All();
    EXPECT_TRUE(Call("main")) << log.All();
    EXPECT_EQ(Evaluate("return \"\" + gn;"), "1") << log.All();
    ExpectResetThenNewEngineRuns();
}

// Nested runs inside a destructor run by the collector outside any run.
TEST_P(HostileRunTime, ExecAndEvalInADestructorCollectedOutsideARunRunOnAContextOfTheirOwn)
{
    ASSERT_TRUE(Build("int n; class C { C@ s; ~C() { exec(\"n += 1;\"); any@ a = eval(\"2\"); int v; "
                      "if (a !is null && a.retrieve(v)) n += v; } } void main() { C c; @c.s = c; }"))
        << log.All();
    EXPECT_TRUE(Call("main")) << log.All();
    engine.CollectGarbage();
    EXPECT_EQ(Evaluate("return \"\" + n;"), "3") << log.All();
    ExpectResetThenNewEngineRuns();
}

constexpr const char* kRaiiWorker = R"(
void loop() { for (;;) { any@ m = Thread::ReceiveForever(); if (m is null) return; int64 v; m.retrieve(v); if (v < 0) return; Thread::Send(any(v + 1)); } }
class Worker {
  Thread@ t;
  Worker() { @t = Thread::CreateThread(loop); t.run(); }
  ~Worker() { t.send(any(int64(-1))); int r = t.wait(); print("~Worker wait " + r); }
}
Worker@ gw;
array<Worker@> pool;
void start() { @gw = Worker(); }
void drop() { @gw = null; print("dropped"); }
void startMany() { for (int i = 0; i < 8; i++) pool.insertLast(Worker()); }
void dropMany() { pool.resize(0); print("dropped many"); }
void tick() {}
)";

// A destructor the collector runs outside a run lets go of the engine's
// lock while it waits, so that the thread it waits for can end: its wait
// answers 1 rather than running out of the run's time.
TEST_P(HostileRunTime, CollectedDestructorsLetGoOfTheLockWhileTheyWaitForTheirThreads)
{
    const CRunTimeLimit limit(std::chrono::seconds(20));
    const CWatchdog watchdog("RAII workers");
    ASSERT_TRUE(Build(kRaiiWorker)) << log.All();
    for (const auto& [start, drop, workers] :
         {std::tuple("start", "drop", 1), std::tuple("startMany", "dropMany", 8)})
    {
        log.Clear();
        EXPECT_TRUE(Call(start)) << log.All();
        EXPECT_TRUE(Call(drop)) << log.All();
        EXPECT_TRUE(Call("tick")) << log.All();
        engine.CollectGarbage();
        EXPECT_EQ(log.Count(kInfo, "~Worker wait 1"), workers) << log.All();
        EXPECT_EQ(log.Count(kInfo, "~Worker wait 0"), 0) << log.All();
    }
    ExpectResetThenNewEngineRuns();
}

// Destructors that make new garbage at unload: once the unload's time is
// spent each further destructor stops at its first line, and the engine is
// released.
TEST_P(HostileRunTime, UnloadReleasesTheEngineWhenEachDestructorMakesANewCycle)
{
    const CRunTimeLimit limit(std::chrono::milliseconds(300));
    const CWatchdog watchdog("destructors that make cycles");
    ASSERT_TRUE(Build("class C { C@ s; ~C() { C d; @d.s = d; } } void main() { C c; @c.s = c; }"))
        << log.All();
    EXPECT_TRUE(Call("main")) << log.All();
    ExpectResetThenNewEngineRuns();
}

// Destructors at unload that grow the global array being destroyed: new
// elements whose destructors grow it again.
struct SUnloadRow
{
    const char* name;
    const char* text;
};

const SUnloadRow kUnloadRows[] = {
    {"ResizesTheDyingArray", "class C { ~C() { gv.resize(100); } } array<C> gv(2); void main() {}"},
    {"InsertsIntoTheDyingArray",
     "class C { ~C() { for (int i = 0; i < 100; i++) gv.insertLast(C()); } } array<C> gv(2); void main() {}"},
    {"ResizesADyingArrayOfHandles",
     "class C { ~C() { ga.resize(100); for (uint i = 0; i < ga.length(); i++) @ga[i] = C(); } } "
     "array<C@> ga = {C(), C()}; void main() {}"},
};

class UnloadDestructorsRows : public ::testing::TestWithParam<SUnloadRow>
{
};

// The unload completes and releases the engine, whatever the destructors do
// to the array that is being destroyed; a new engine builds and runs.
TEST_P(UnloadDestructorsRows, ReleaseTheEngine)
{
    const SUnloadRow& row = GetParam();
    const CRunTimeLimit limit(std::chrono::milliseconds(300));
    const CWatchdog watchdog(row.name);
    Testing::CScriptLog log;
    CASEngine engine;
    ASSERT_TRUE(engine.Init(&log, false, false));
    engine.SetMessageLog(&log);
    ASSERT_TRUE(engine.AddScriptSection("main", row.text, nullptr, 0) && engine.Build(nullptr)) << log.All();
    const std::unique_ptr<IASScript> main(engine.CompileFunction("main();", nullptr, "run", 0));
    ASSERT_NE(main, nullptr) << log.All();
    EXPECT_TRUE(main->Run(nullptr)) << log.All();
    engine.CollectGarbage();
    engine.Reset();
    EXPECT_EQ(log.Count(kError, kLibraryFailed), 0) << log.All();
    EXPECT_EQ(log.Count(kError, kLeftUnreleased), 0) << log.All();
    Testing::ExpectANewEngineBuildsAndRuns(engine, log);
}

// A run that a destructor starts while the collector runs it outside any run
// (exec of a compiled
// script) ends with the collection's time: once one such run has spent it,
// the further destructors stop at their first line rather than each running
// for a run's time of its own.
TEST(NestedRunsOfCollectedDestructors, EndWithTheCollection)
{
    const CRunTimeLimit limit(std::chrono::milliseconds(300));
    const CWatchdog watchdog("exec in collected destructors");
    Testing::CScriptLog log;
    CASEngine engine;
    ASSERT_TRUE(engine.Init(&log, false, false));
    engine.SetMessageLog(&log);
    ASSERT_TRUE(engine.AddScriptSection("main",
                                        "int gn; class C { C@ h; ~C() { exec(compile(\"gn++; while (true) {}\")); } } "
                                        "void main() { for (int i = 0; i < 20; i++) { C c; @c.h = c; } }",
                                        nullptr, 0) &&
                engine.Build(nullptr))
        << log.All();
    const std::unique_ptr<IASScript> main(engine.CompileFunction("main();", nullptr, "run", 0));
    ASSERT_NE(main, nullptr) << log.All();
    EXPECT_TRUE(main->Run(nullptr)) << log.All();
    engine.CollectGarbage();
    char* count = nullptr;
    ASSERT_TRUE(engine.EvaluateToString("return formatInt(gn);", count, nullptr)) << log.All();
    // One run per collection (the one after main's run, and this one).
    EXPECT_LE(std::stoi(count), 2) << log.All();
    delete[] count;
    engine.Reset();
    EXPECT_EQ(log.Count(kError, kLibraryFailed), 0) << log.All();
    EXPECT_EQ(log.Count(kError, kLeftUnreleased), 0) << log.All();
}

INSTANTIATE_TEST_SUITE_P(Rows, UnloadDestructorsRows, ::testing::ValuesIn(kUnloadRows),
                         [](const ::testing::TestParamInfo<SUnloadRow>& info) { return info.param.name; });

// Runs and destructors that catch the exception of an allocation past the
// script heap's bound, raised as a factory returned its object all the same
// (a member array of a script object made in a loop, under a small bound, or
// one made once destructors nested in destructors filled the heap), and call
// the library in their catch block.
struct SCaughtFactoryRow
{
    const char* name;
    const char* text;
    // The script heap's bound (0: the bound in force).
    std::size_t heapBytes;
};

const SCaughtFactoryRow kCaughtFactoryExceptionRows[] = {
    {"MemberArrayPastTheHeapBound",
     "class N { N@ next; array<int> a; } N@ head; "
     "void main() { for (int i = 0; i < 10000000; i++) { try { N n; @n.next = head; @head = n; } "
     "catch { string e = getExceptionInfo(); return; } } }",
     std::size_t(1) << 20},
    {"DestructorsNestedInDestructors", R"(
funcdef void F0(); funcdef bool FB(int); funcdef int FI(int);
class C { int v; C@ h; array<C@> arr; dictionary d; dictionaryValue dv; any an; ref@ r; F0@ fn;
  C() {} C(int x) { v = x; }
  int opCmp(const C&in o) const { return v - o.v; }
  bool opEquals(const C&in o) const { return v == o.v; }
  void m() {  }
  ~C() { try { C c; gv.resize(3); gv.sortDesc(); int f = gv.find(C(2)); throw("in try"); } catch { string e = getExceptionInfo(); } } }
class G { G@ self; C@ c; ~G() {  } }
array<C@> gA; array<int> gi = {3, 1, 2}; array<C> gv; dictionary gd; any ga; ref@ gr; C@ gc; string gs = "abc";
datetime gdt; int gn = 0;
void act() {  }
void main() { try { C@ dc = C(); @dc.h = dc; @dc = null; } catch {} gd["x"] = gd["x"]; gd.delete("x"); gd["x"] = int8(-1); }
)",
     0},
};

class CaughtFactoryExceptionRows : public ::testing::TestWithParam<SCaughtFactoryRow>
{
};

// The object the factory returned goes with the catch: the run and the
// unload complete with the run-time limit out of reach, the engine is
// released, and a new engine builds and runs.
TEST_P(CaughtFactoryExceptionRows, ReleaseTheReturnedObject)
{
    const SCaughtFactoryRow& row = GetParam();
    const CWatchdog watchdog(row.name);
    Testing::CScriptLog log;
    CASEngine engine;
    {
        const CHeapLimit limit(row.heapBytes);
        ASSERT_TRUE(engine.Init(&log, false, false));
        engine.SetMessageLog(&log);
        ASSERT_TRUE(engine.AddScriptSection("main", row.text, nullptr, 0) && engine.Build(nullptr))
            << log.All();
        const std::unique_ptr<IASScript> main(engine.CompileFunction("main();", nullptr, "run", 0));
        ASSERT_NE(main, nullptr) << log.All();
        EXPECT_TRUE(main->Run(nullptr)) << log.All();
        engine.Reset();
    }
    EXPECT_EQ(log.Count(kError, kLibraryFailed), 0) << log.All();
    EXPECT_EQ(log.Count(kError, kLeftUnreleased), 0) << log.All();
    Testing::ExpectANewEngineBuildsAndRuns(engine, log);
}

INSTANTIATE_TEST_SUITE_P(Rows, CaughtFactoryExceptionRows, ::testing::ValuesIn(kCaughtFactoryExceptionRows),
                         [](const ::testing::TestParamInfo<SCaughtFactoryRow>& info)
                         { return info.param.name; });

struct SDateTimeRow
{
    const char* name;
    const char* text;
    // The text's outcome: "" when it runs to its end.
    const char* exception;
};

constexpr const char* kOutOfRange = "datetime out of range";

const SDateTimeRow kDateTimeRows[] = {
    {"ConstructedBeforeTheFirstYear", "datetime d(-2147483647, 1, 1, 0, 0, 0);", kOutOfRange},
    {"ConstructedWithHugeFields",
     "datetime d(2000, 4294967295, 4294967295, 4294967295, 4294967295, 4294967295);", kOutOfRange},
    {"AddedPastTheClock",
     "datetime d; d += 2147483647; d += 2147483647; d += 2147483647; d += 2147483647; "
     "d += 2147483647;",
     kOutOfRange},
    {"AddedTheMostSeconds", "datetime d; datetime e = d + 9223372036854775807;", kOutOfRange},
    {"AddedReversed", "datetime d; datetime e = 9223372036854775807 + d;", kOutOfRange},
    {"SubtractedTheLeastSeconds", "datetime d; d -= -9223372036854775807 - 1;", kOutOfRange},
    {"SubtractedReversed", "datetime d; datetime e = (-9223372036854775807 - 1) - d;", kOutOfRange},
    {"SetDateOutOfRangeAnswersFalse",
     "datetime d(2020, 1, 2); if (d.setDate(4294967295, 1, 1) || d.setDate(2020, 4294967295, 1) || "
     "d.setTime(4294967295, 0, 0) || d.year != 2020) throw(\"changed\");",
     ""},
    {"FarInstantsSubtract",
     "datetime a(1678, 1, 1); datetime b(2261, 12, 31); if (b - a != 18429120000 || a - b != -18429120000) "
     "throw(\"difference \" + (b - a));",
     ""},
    {"OrdinaryArithmetic",
     "datetime d(2020, 1, 2, 3, 4, 5); d += 86400; datetime e = d - 3600; if (d.day != 3 || e.hour != 2 || "
     "e - d != -3600 || !(e < d)) throw(\"wrong\");",
     ""},
};

class DateTimeRanges : public ::testing::TestWithParam<SDateTimeRow>
{
};

TEST_P(DateTimeRanges, AreCheckedBeforeTheArithmetic)
{
    for (const Testing::EBinding binding : {Testing::EBinding::Native, Testing::EBinding::Generic})
    {
        Testing::CScriptLog log;
        CASEngine engine;
        ForceGenericBindingForTests(binding == Testing::EBinding::Generic);
        ASSERT_TRUE(engine.Init(&log, true, false));
        ForceGenericBindingForTests(false);
        engine.SetMessageLog(&log);
        const std::unique_ptr<IASScript> script(engine.CompileFunction(GetParam().text, nullptr, "run", 0));
        ASSERT_NE(script, nullptr) << log.All();
        const bool exception = GetParam().exception[0] != 0;
        EXPECT_EQ(script->Run(nullptr), !exception) << log.All();
        if (exception)
        {
            EXPECT_EQ(log.Count(kError, std::string("Exception: ") + GetParam().exception), 1) << log.All();
        }
        engine.Reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DateTimeRanges, ::testing::ValuesIn(kDateTimeRows),
                         [](const ::testing::TestParamInfo<SDateTimeRow>& info) { return info.param.name; });

// Builds in turn on one engine, each of a section named as one built
// before: each build holds its own functions.
TEST_P(HostileRunTime, EachBuildHoldsItsOwnSectionsWhateverTheirNames)
{
    const char* const a = "int probe() { return 2; }";
    const char* const b = "int probe() { return 4; }";
    for (const auto& [section, code, value] :
         {std::tuple("/skins/build-a.as", a, "2"), std::tuple("/skins/build-b.as", b, "4"),
          std::tuple("/skins/build-a.as", a, "2"), std::tuple("/skins/build-b.as", b, "4")})
    {
        ASSERT_TRUE(engine.AddScriptSection(section, code, nullptr, 0) && engine.Build(nullptr)) << log.All();
        EXPECT_EQ(Evaluate("return \"\" + probe();"), value) << section << "\n" << log.All();
    }
}

INSTANTIATE_TEST_SUITE_P(Bindings, HostileRunTime,
                         ::testing::Values(Testing::EBinding::Native, Testing::EBinding::Generic),
                         Testing::BindingName);
} // namespace
} // namespace Orvik::AngelScriptEngine
