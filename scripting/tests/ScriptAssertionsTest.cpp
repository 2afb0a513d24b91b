#include "scripting/guards/CEngineLock.h"
#include "scripting/guards/CRunBudget.h"
#include "scripting/guards/CScriptAssertionScope.h"
#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cassert>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::kError;

const char* const kCompileFailed = "Error: the script compiler failed on this text";
const char* const kEngineStopped = "; the script engine is stopped and left unreleased";

// Type errors on which the library's compiler fails one of its assertions;
// exec is given the body after the module's declarations are built.
struct SAssertingText
{
    const char* name;
    const char* text;
    const char* body;
    const char* declarations = "int declared;";
};

const SAssertingText kAssertingTexts[] = {
    {"ShiftByABoolConversion", "int x = 1 << bool(true);", "int x = 1 << bool(true);"},
    {"ShiftByAnAutoBoolConstant", "const auto t = true; int x = 1 << t;",
     "const auto t = true; int x = 1 << t;"},
    {"CaseLabelOfAGlobal", "int gi; void f(int s) { switch (s) { case gi: } }",
     "int s = 1; switch (s) { case gi: }", "int gi;"},
    {"IdentityOfACallAndAReference",
     "int gi; int& g() { return gi; } int f() { return 1; } bool h() { return f() is g(); }",
     "bool b = f() is g();", "int gi; int& g() { return gi; } int f() { return 1; }"},
    {"OrderOfAStringAndBools", "bool b = \"a\" > true < true;", "bool b = \"a\" > true < true;"},
    {"XorOfADictionaryValueAndAHandle", "dictionaryValue v; array<int> a; bool b = v xor @a;",
     "dictionaryValue v; array<int> a; bool b = v xor @a;"},
    {"ConditionalOfAnIntAndNull", "void f() { int x = 1; int y = (x > 0 ? x : null); }",
     "int x = 1; int y = (x > 0 ? x : null);"},
    {"EnumConversionOfAFunctionHandle", "funcdef bool FB(); FB@ g; enum E { A } auto p = E(g);",
     "auto p = E(g);", "funcdef bool FB(); FB@ g; enum E { A }"},
    {"ShiftOfAConditionalOfARefAndAString", "ref@ r; string s; int f(bool b) { return (b ? r : s) << 1; }",
     "bool b = true; int x = (b ? r : s) << 1;", "ref@ r; string s;"},
    {"DefaultArgumentOfAReferenceOrARef",
     "ref@ r; int& n() { int x; return x; } int d(int a = (true ? n() : r)) { return a; } void u() { d(); }",
     "d();", "ref@ r; int gi; int& n() { return gi; } int d(int a = (true ? n() : r)) { return a; }"},
    {"DefaultArgumentOfDoubleGlobals",
     "double g; double h; int d(int a = (true ? g : h)) { return a; } void u() { d(); }", "d();",
     "double g; double h; int d(int a = (true ? g : h)) { return a; }"},
    // The compiler had replaced the engine's message callback with a buffer
    // in a frame the jump left; the next compile wrote into it.
    {"NullsAndAShiftByAString",
     "int x = null + null; int y = -null; void f() { int z = 1; z <<= \"b\"; z = null++; }",
     "int x = null + null; int z = 1; z <<= \"b\";"},
    {"OrderOfAFloatADictionaryAndABool", "dictionary d; void f() { auto v = 1.5f > d >= false; }",
     "dictionary d; auto v = 1.5f > d >= false;"},
};

// The text a running script gives to exec.
std::string& ExecText()
{
    static std::string text;
    return text;
}

std::string GetExecText()
{
    return ExecText();
}

class AssertingTexts : public ::testing::TestWithParam<SAssertingText>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
        ASSERT_GE(engine.GetEngine()->RegisterGlobalFunction("string execText()", asFUNCTION(GetExecText),
                                                             asCALL_CDECL),
                  0);
    }
    void TearDown() override { ExecText().clear(); }

    // The same engine builds and runs a small module afterwards, and its
    // compiler's messages reach the log again.
    void ExpectUsable()
    {
        EXPECT_EQ(engine.CompileFunction("int v = unknown;", nullptr, "probe", 0), nullptr);
        EXPECT_EQ(log.Count(kError, "Error: No matching symbol 'unknown' in probe("), 1) << log.All();
        ASSERT_TRUE(engine.AddScriptSection("next", "int twice(int v) { return 2 * v; }", nullptr, 0) &&
                    engine.Build(nullptr))
            << log.All();
        char* result = nullptr;
        EXPECT_TRUE(engine.EvaluateToString("return formatInt(twice(21));", result, nullptr)) << log.All();
        EXPECT_STREQ(result, "42");
        delete[] result;
    }

    Testing::CScriptLog log;
    CASEngine engine;
};

TEST_P(AssertingTexts, FailTheModuleBuildWithOneErrorAndLeaveTheEngineUsable)
{
    EXPECT_FALSE(engine.AddScriptSection("main", GetParam().text, nullptr, 0) && engine.Build(nullptr));
    EXPECT_EQ(log.Count(kError, std::string(kCompileFailed) + " in main"), 1) << log.All();
    ExpectUsable();
}

TEST_P(AssertingTexts, FailExecInARunThatGoesOn)
{
    ASSERT_TRUE(engine.AddScriptSection("declarations", GetParam().declarations, nullptr, 0) &&
                engine.Build(nullptr))
        << log.All();
    ExecText() = GetParam().body;
    std::unique_ptr<IASScript> script(engine.CompileTypedFunction(
        "bool compiled = exec(execText()); return compiled ? 1 : 2;", asTYPEID_INT32, nullptr));
    ASSERT_NE(script, nullptr) << log.All();
    int result = 0;
    EXPECT_TRUE(script->RunAndGetResult(&result, asTYPEID_INT32, nullptr)) << log.All();
    EXPECT_EQ(result, 2);
    // The module is rebuilt once no script of it is kept.
    script.reset();
    EXPECT_EQ(log.Count(kError, std::string(kCompileFailed) + " in _LocalScript_"), 1) << log.All();
    ExpectUsable();
}

INSTANTIATE_TEST_SUITE_P(Rows, AssertingTexts, ::testing::ValuesIn(kAssertingTexts),
                         [](const ::testing::TestParamInfo<SAssertingText>& info)
                         { return info.param.name; });

// An assertion of the library outside a compile, as an add-on's or the
// collector's would fail during a run.
void FailAddOnAssertion()
{
    __assert_fail("length <= maxLength", "scriptarray.cpp", 512, "CScriptArray::Resize");
}

void FailCollectorAssertion()
{
    __assert_fail("gcCollecting == 0", "as_gc.cpp", 172, "asCGarbageCollector::GarbageCollect");
}

struct SRunAssertion
{
    const char* name;
    void (*hook)();
    const char* assertion;
};

const SRunAssertion kRunAssertions[] = {
    {"AddOn", FailAddOnAssertion, "(scriptarray.cpp:512: length <= maxLength)"},
    {"Collector", FailCollectorAssertion, "(as_gc.cpp:172: gcCollecting == 0)"},
};

class RunAssertions : public ::testing::TestWithParam<SRunAssertion>
{
};

TEST_P(RunAssertions, StopTheRunAndTheEngineWhichANewInitReplaces)
{
    Testing::CScriptLog log;
    CASEngine engine;
    ASSERT_TRUE(engine.Init(&log, true, false));
    engine.SetMessageLog(&log);
    ASSERT_GE(
        engine.GetEngine()->RegisterGlobalFunction("void hook()", asFUNCTION(GetParam().hook), asCALL_CDECL),
        0);
    ASSERT_TRUE(
        engine.AddScriptSection(
            "main", "class K { K@ k; } int n; void main() { K a; @a.k = a; hook(); n++; }", nullptr, 0) &&
        engine.Build(nullptr))
        << log.All();
    const std::unique_ptr<IASScript> kept(engine.CompileFunction("n++;", nullptr, "kept", 0));
    const std::unique_ptr<IASScript> script(engine.CompileFunction("exec(\"main();\");", nullptr, "run", 0));
    ASSERT_TRUE(kept != nullptr && script != nullptr) << log.All();
    EXPECT_FALSE(script->Run(nullptr));
    EXPECT_EQ(log.Count(kError, std::string("Error: the script library failed ") + GetParam().assertion +
                                    kEngineStopped),
              1)
        << log.All();
    // Nothing calls the stopped engine again: its scripts refuse to run.
    EXPECT_FALSE(kept->Run(nullptr));
    EXPECT_EQ(engine.GetEngine(), nullptr);
    EXPECT_FALSE(engine.Build(nullptr));
    ASSERT_TRUE(engine.Init(&log, true, false));
    char* result = nullptr;
    EXPECT_TRUE(engine.EvaluateToString("return \"next\";", result, nullptr)) << log.All();
    EXPECT_STREQ(result, "next");
    delete[] result;
}

INSTANTIATE_TEST_SUITE_P(Rows, RunAssertions, ::testing::ValuesIn(kRunAssertions),
                         [](const ::testing::TestParamInfo<SRunAssertion>& info) { return info.param.name; });

std::atomic<long> g_steps{0};

void Step()
{
    g_steps.fetch_add(1);
}

std::atomic<bool> g_holding{false};
std::atomic<bool> g_released{false};
std::atomic<int> g_finished{-1};

// A native call that blocks as sleep and receive do, letting go of the
// engine's lock, until the test releases it.
bool Hold()
{
    const CRunBudget::CBlockingCall blocking;
    g_holding.store(true);
    while (!g_released.load())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void Finish(bool opened)
{
    g_finished.store(opened ? 1 : 0);
}

// A script thread that loops, counting its steps natively, beside the
// owner's runs of the same engine; and one that opens a file (which asks the
// engine's wrapper for its folders) right after a blocking call, in the same
// statement.
constexpr const char* kLoopingThread = R"(
int n;
Thread@ looper;
Thread@ holder;
void loop() { while (true) { step(); } }
void start() { @looper = Thread::CreateThread(loop); looper.run(); }
void main() { n++; hook(); n++; }
void failOnThread() { hook(); }
void holdThenOpen() { file f; finish(hold() && f.open("held.txt", "r") >= 0); }
)";

class AbandonedEngines : public ::testing::TestWithParam<SRunAssertion>
{
protected:
    void SetUp() override
    {
        m_engine = std::make_unique<CASEngine>();
        ASSERT_TRUE(m_engine->Init(&m_log, true, false));
        m_engine->SetMessageLog(&m_log);
        asIScriptEngine& engine = *m_engine->GetEngine();
        ASSERT_GE(engine.RegisterGlobalFunction("void hook()", asFUNCTION(GetParam().hook), asCALL_CDECL), 0);
        ASSERT_GE(engine.RegisterGlobalFunction("void step()", asFUNCTION(Step), asCALL_CDECL), 0);
        ASSERT_GE(engine.RegisterGlobalFunction("bool hold()", asFUNCTION(Hold), asCALL_CDECL), 0);
        ASSERT_GE(engine.RegisterGlobalFunction("void finish(bool)", asFUNCTION(Finish), asCALL_CDECL), 0);
        ASSERT_TRUE(m_engine->AddScriptSection("main", kLoopingThread, nullptr, 0) &&
                    m_engine->Build(nullptr))
            << m_log.All();
    }

    bool Run(const char* code)
    {
        const std::unique_ptr<IASScript> script(m_engine->CompileFunction(code, nullptr, "run", 0));
        return script != nullptr && script->Run(nullptr);
    }

    // Waits until the looping thread made a step, within the watchdog.
    static void WaitForSteps(long after)
    {
        while (g_steps.load() <= after)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Reset joins the engine's threads: the looping one stopped at its next
    // line, and a new engine on the same wrapper builds and runs.
    void ExpectThreadsStoppedAndNewEngineRuns()
    {
        m_engine->Reset();
        EXPECT_EQ(m_log.Count(kError, "did not stop"), 0) << m_log.All();
        const long steps = g_steps.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(g_steps.load(), steps);
        ASSERT_TRUE(m_engine->Init(&m_log, true, false));
        char* result = nullptr;
        EXPECT_TRUE(m_engine->EvaluateToString("return \"next\";", result, nullptr)) << m_log.All();
        EXPECT_STREQ(result, "next");
        delete[] result;
    }

    Testing::CScriptLog m_log;
    std::unique_ptr<CASEngine> m_engine;
};

// The jump from an assertion under a nested run (exec) leaves the nested
// run's hold of the engine's lock, so the lock is free once the outer run
// returns, and the engine's looping thread stops.
TEST_P(AbandonedEngines, AnAssertionUnderANestedRunFreesTheLockAndStopsTheThreads)
{
    const Testing::CWatchdog watchdog("assertion under a nested run");
    const long before = g_steps.load();
    ASSERT_TRUE(Run("start();")) << m_log.All();
    WaitForSteps(before);
    const std::shared_ptr<CEngineLock> lock = m_engine->GetExecutionLock();
    EXPECT_FALSE(Run("exec(\"main();\");"));
    EXPECT_EQ(m_log.Count(kError, std::string("Error: the script library failed ") + GetParam().assertion +
                                      kEngineStopped),
              1)
        << m_log.All();
    EXPECT_EQ(lock->Depth(), 0U);
    // Another thread takes the lock at once.
    std::thread([&lock] { const CEngineLock::CScope hold(lock.get()); }).join();
    ExpectThreadsStoppedAndNewEngineRuns();
}

// An assertion on a script thread only marks the engine abandoned: the
// owner's thread lets go of it at its next entry.
TEST_P(AbandonedEngines, AnAssertionOnAScriptThreadAbandonsTheEngineAtTheOwnersNextEntry)
{
    const Testing::CWatchdog watchdog("assertion on a script thread");
    const long before = g_steps.load();
    ASSERT_TRUE(Run("start();")) << m_log.All();
    WaitForSteps(before);
    ASSERT_TRUE(Run("Thread@ t = Thread::CreateThread(failOnThread); t.run(); t.wait();")) << m_log.All();
    EXPECT_FALSE(Run("n++;"));
    EXPECT_EQ(m_log.Count(kError, std::string("Error: the script library failed ") + GetParam().assertion +
                                      kEngineStopped),
              1)
        << m_log.All();
    EXPECT_EQ(m_engine->GetEngine(), nullptr);
    ExpectThreadsStoppedAndNewEngineRuns();
}

// Once the wrapper of an abandoned engine is deleted, nothing reaches it: a
// thread that ends on an exception reports to no one.
TEST_P(AbandonedEngines, ADeletedWrapperIsNeverReached)
{
    const Testing::CWatchdog watchdog("deleted wrapper");
    const long before = g_steps.load();
    ASSERT_TRUE(Run("start();")) << m_log.All();
    WaitForSteps(before);
    EXPECT_FALSE(Run("main();"));
    m_engine.reset();
    const long steps = g_steps.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g_steps.load(), steps);
}

// A thread's native call that outlasts the wrapper of its abandoned engine
// finds no wrapper: the file it opens next is refused.
TEST_P(AbandonedEngines, ANativeCallOfAThreadLeftRunningFindsNoWrapperOnceItIsDeleted)
{
    const Testing::CWatchdog watchdog("native call after the wrapper");
    g_holding.store(false);
    g_released.store(false);
    g_finished.store(-1);
    ASSERT_TRUE(Run("@holder = Thread::CreateThread(holdThenOpen); holder.run();")) << m_log.All();
    while (!g_holding.load())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(Run("main();"));
    // The holding thread does not stop in time: it is left running.
    m_engine.reset();
    g_released.store(true);
    while (g_finished.load() < 0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(g_finished.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, AbandonedEngines, ::testing::ValuesIn(kRunAssertions),
                         [](const ::testing::TestParamInfo<SRunAssertion>& info) { return info.param.name; });

// A script that outlives its engine's wrapper releases the engine last: an
// assertion while the engine is destroyed (here in its user data's cleanup,
// as one of the library's would fail) leaves the engine abandoned, and the
// process and a new engine go on.
TEST_P(RunAssertions, WhileAScriptThatOutlivedItsWrapperReleasesTheEngine)
{
    static void (*hook)() = nullptr;
    hook = GetParam().hook;
    constexpr asPWORD kCleanupType = 0x4f72;
    std::unique_ptr<IASScript> script;
    {
        CASEngine engine;
        ASSERT_TRUE(engine.Init(nullptr, true, false));
        static int data = 0;
        engine.GetEngine()->SetUserData(&data, kCleanupType);
        engine.GetEngine()->SetEngineUserDataCleanupCallback([](asIScriptEngine*) { hook(); }, kCleanupType);
        script.reset(engine.CompileFunction("int a = 1;", nullptr, nullptr, 0));
        ASSERT_NE(script, nullptr);
    }
    script.reset();
    Testing::CScriptLog log;
    CASEngine next;
    Testing::ExpectANewEngineBuildsAndRuns(next, log);
}

// Outside a call into the library an assertion ends the process as the C
// library's handler would.
TEST(ScriptAssertionsDeathTest, OutsideALibraryCallAbortWithTheAssertion)
{
    EXPECT_DEATH(__assert_fail("x == 1", "file.cpp", 7, "void f()"),
                 "file\\.cpp:7: void f\\(\\): Assertion `x == 1' failed\\.");
}
} // namespace
} // namespace Orvik::AngelScriptEngine
