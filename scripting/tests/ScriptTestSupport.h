#pragma once

#include "foundation/core/IMessageLog.h"
#include "scripting/binding/ScriptBinding.h"
#include "scripting/engine/CASEngine.h"
#include "scripting/guards/ScriptLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::AngelScriptEngine::Testing
{
constexpr int kError = Core::IMessageLog::ErrorLevel;
constexpr int kWarning = Core::IMessageLog::WarningLevel;
constexpr int kInfo = Core::IMessageLog::InfoLevel;

// The run-time limit of every test run that does not test that limit: far
// above the slowest run's end on a busy machine under the sanitizers.
constexpr std::chrono::seconds kUnreachedRunTime{120};
// How long a watchdog lets a test run before it ends the process: far above
// every run limit, so that a limit that fires is seen as such.
constexpr std::chrono::seconds kWatchdogTime{300};

// The default limits with the run-time limit no test run reaches.
inline SScriptLimits TestLimits()
{
    SScriptLimits limits;
    limits.runTime = kUnreachedRunTime;
    return limits;
}

// Every test of a suite that includes this header starts with TestLimits;
// a test that lowers a limit restores them.
class CTestLimitsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { SetScriptLimitsForTests(TestLimits()); }
};

inline const ::testing::Environment* const kTestLimitsEnvironment =
    ::testing::AddGlobalTestEnvironment(new CTestLimitsEnvironment);

// A message log that keeps what it receives; any thread may log.
class CScriptLog : public Core::IMessageLog
{
public:
    void Log(int level, const char* text, unsigned) override
    {
        const std::lock_guard lock(m_mutex);
        m_entries.push_back({level, text});
    }
    // Messages of the level that contain the text.
    int Count(int level, const std::string& part = "") const
    {
        const std::lock_guard lock(m_mutex);
        int count = 0;
        for (const auto& [entryLevel, text] : m_entries)
        {
            count += entryLevel == level && text.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    std::string All() const
    {
        const std::lock_guard lock(m_mutex);
        std::string all;
        for (const auto& entry : m_entries)
        {
            all += std::to_string(entry.first) + " " + entry.second + "\n";
        }
        return all;
    }
    void Clear()
    {
        const std::lock_guard lock(m_mutex);
        m_entries.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, std::string>> m_entries;
};

// Ends the process when a run is not stopped within the watchdog's time: a
// limit that fails to fire must not hang the suite.
class CWatchdog
{
public:
    explicit CWatchdog(std::string what) : m_what(std::move(what)), m_thread([this] { Watch(); }) {}
    ~CWatchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_doneChanged.notify_one();
        m_thread.join();
    }
    CWatchdog(const CWatchdog&) = delete;
    CWatchdog& operator=(const CWatchdog&) = delete;

private:
    void Watch()
    {
        std::unique_lock lock(m_mutex);
        if (!m_doneChanged.wait_for(lock, kWatchdogTime, [this] { return m_done; }))
        {
            std::fprintf(stderr, "watchdog: '%s' was not stopped within %lld s\n", m_what.c_str(),
                         static_cast<long long>(kWatchdogTime.count()));
            std::abort();
        }
    }

    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    std::thread m_thread;
};

// Runs a hostile script, then a next script, then Reset; the three must
// return within the watchdog's time and the next script must finish. A row
// that tests the run-time limit gives it: the hostile run and the Reset run
// under it, the next script under a limit far above its own end but below
// the watchdog, since the hostile run's garbage may be destroyed in it and
// its endless destructors end only there. (Limits change only then: no
// thread of the run may read them while they change.)
inline void RunHostileThenNextThenReset(CASEngine& engine, IASScript& hostile, const std::string& name,
                                        const CScriptLog& log,
                                        std::optional<std::chrono::milliseconds> runTime = std::nullopt)
{
    constexpr std::chrono::milliseconds kNextRunTime{10000};
    const SScriptLimits before = GetScriptLimits();
    const auto limitTime = [&](bool timed)
    {
        if (runTime)
        {
            SScriptLimits limits = before;
            limits.runTime = timed ? *runTime : std::min(before.runTime, kNextRunTime);
            SetScriptLimitsForTests(limits);
        }
    };
    const CWatchdog watchdog(name);
    limitTime(true);
    hostile.Run(nullptr);
    limitTime(false);
    char* next = nullptr;
    EXPECT_TRUE(engine.EvaluateToString("return \"next\";", next, nullptr)) << log.All();
    delete[] next;
    limitTime(true);
    engine.Reset();
    limitTime(false);
}

// After a Reset: the wrapper initialises a new engine that builds and runs.
inline void ExpectANewEngineBuildsAndRuns(CASEngine& engine, CScriptLog& log)
{
    ASSERT_TRUE(engine.Init(&log, true, false));
    ASSERT_TRUE(engine.AddScriptSection("probe", "int probe() { return 2; }", nullptr, 0) &&
                engine.Build(nullptr))
        << log.All();
    char* probe = nullptr;
    ASSERT_TRUE(engine.EvaluateToString("return formatInt(probe());", probe, nullptr)) << log.All();
    EXPECT_STREQ(probe, "2");
    delete[] probe;
}

// The binding road of a parameterised test: native calls or generic wrappers.
enum class EBinding
{
    Native,
    Generic,
};

inline std::string BindingName(const ::testing::TestParamInfo<EBinding>& info)
{
    return info.param == EBinding::Native ? "Native" : "Generic";
}

// An initialised engine on the test's binding road, logging into log.
class CScriptTest : public ::testing::TestWithParam<EBinding>
{
protected:
    void SetUp() override
    {
        ForceGenericBindingForTests(GetParam() == EBinding::Generic);
        ASSERT_TRUE(engine.Init(&log, true, false)) << log.All();
        ForceGenericBindingForTests(false);
        engine.SetMessageLog(&log);
    }

    // Builds the code as the module.
    bool Build(const char* code)
    {
        return engine.AddScriptSection("main", code, nullptr, 0) && engine.Build(nullptr);
    }

    // Runs code that returns a string; "<failed>" when it does not finish.
    std::string Evaluate(const char* code)
    {
        char* text = nullptr;
        if (!engine.EvaluateToString(code, text, nullptr))
        {
            return "<failed>";
        }
        std::string result = text;
        delete[] text;
        return result;
    }

    bool Run(const char* code)
    {
        const std::unique_ptr<IASScript> script(engine.CompileFunction(code, nullptr, "test", 1));
        return script != nullptr && script->Run(nullptr);
    }

    CScriptLog log;
    CASEngine engine;
};
} // namespace Orvik::AngelScriptEngine::Testing
