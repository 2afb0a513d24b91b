/*
 * Makes sure that a script which returns by itself after its time is up still counts as stopped. A
 * row is compiled first, then the run time is cut to 50 ms, and the row's code calls a native
 * function that sleeps past the deadline. The run must answer false and log the stop once,
 * whichever way it was started.
 */
#include "scripting/guards/CRunBudget.h"
#include "scripting/guards/ScriptLimits.h"
#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::CWatchdog;
using Testing::kError;

// A native call that returns once the running script's time is up, reading
// no clock of the run's own: the script returns after its time with no line
// left to stop it.
void ReturnLate()
{
    const CRunBudget* budget = CRunBudget::OfActiveContext();
    // The loop ends only when the clock is strictly past the deadline, so the script is late by
    // the time this returns.
    while (CRunBudget::Now() <= budget->GetDeadline())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct SLateRun
{
    const char* name;
    const char* code;
    bool withResult;
};

const SLateRun kLateRuns[] = {
    {"Run", "returnLate();", false},
    {"RunAndGetResult", "returnLate(); return 1;", true},
    {"NestedRun", "exec(compile(\"returnLate();\"));", false},
};

class LateRunEnd : public ::testing::TestWithParam<SLateRun>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
        ASSERT_GE(engine.GetEngine()->RegisterGlobalFunction("void returnLate()", asFUNCTION(ReturnLate),
                                                             asCALL_CDECL),
                  0);
    }
    // The limits are set through a free function, not on the engine, so they are put back for the
    // tests that follow.
    void TearDown() override { SetScriptLimitsForTests(Testing::TestLimits()); }

    Testing::CScriptLog log;
    CASEngine engine;
};

TEST_P(LateRunEnd, ARunThatPassedItsTimeAnswersFalse)
{
    const SLateRun& late = GetParam();
    const std::unique_ptr<IASScript> script(
        late.withResult ? engine.CompileTypedFunction(late.code, asTYPEID_INT32, nullptr)
                        : engine.CompileFunction(late.code, nullptr, "late", 1));
    ASSERT_NE(script, nullptr) << log.All();
    SScriptLimits limits = Testing::TestLimits();
    limits.runTime = std::chrono::milliseconds(50);
    SetScriptLimitsForTests(limits);
    {
        const CWatchdog watchdog(late.name);
        int result = 0;
        EXPECT_FALSE(late.withResult ? script->RunAndGetResult(&result, asTYPEID_INT32, nullptr)
                                     : script->Run(nullptr));
        // The typed row returns 1, so a 0 here shows that a late result is not handed out.
        EXPECT_EQ(result, 0);
    }
    // The nested row has an inner and an outer run past the same time, yet the error may appear
    // once.
    EXPECT_EQ(log.Count(kError, "Script stopped: it ran longer than 50 ms"), 1) << log.All();
}

INSTANTIATE_TEST_SUITE_P(Rows, LateRunEnd, ::testing::ValuesIn(kLateRuns),
                         [](const ::testing::TestParamInfo<SLateRun>& info) { return info.param.name; });
} // namespace
} // namespace Orvik::AngelScriptEngine
