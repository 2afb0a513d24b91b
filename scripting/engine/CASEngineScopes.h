#pragma once

#include "foundation/core/IMessageLog.h"
#include "scripting/engine/CASEngine.h"
#include "scripting/engine/CContextPool.h"
#include "scripting/guards/CScriptAssertionScope.h"
#include "scripting/guards/ScriptLimits.h"
#include "scripting/guards/ScriptMemory.h"

namespace Orvik::AngelScriptEngine
{
// Installs a log for one call and puts the previous one back afterwards;
// meanwhile the script library's allocations on this thread count in the
// engine's heap.
class CASEngine::CLogScope
{
public:
    CLogScope(CASEngine& engine, Core::IMessageLog* log)
        : m_engine(engine), m_previous(engine.m_log), m_heap(engine.m_heap)
    {
        if (log != nullptr)
        {
            engine.m_log = log;
        }
    }
    ~CLogScope() { m_engine.m_log = m_previous; }
    CLogScope(const CLogScope&) = delete;
    CLogScope& operator=(const CLogScope&) = delete;

private:
    CASEngine& m_engine;
    Core::IMessageLog* m_previous;
    CScriptHeap::CScope m_heap;
};

// One run on the owner's context: the outermost one starts the run's budget
// and its liveness record, reports a limit it passed, ends the record and
// lets the collector take one step, or collect in bounded steps when the
// heap is past half its limit or the references past half their bound, so
// that garbage does not pile up until them (strings are not collected for at
// the limit: a destructor could free the string being changed); nested runs
// count in it. After a script passed the heap limit, the next run first
// frees the garbage, such as what a script stopped with "Out of memory"
// left. Script destructors that the library runs on contexts of its own
// meanwhile (when the run's variables are released) end with the run's time.
class CASEngine::CRunScope
{
public:
    explicit CRunScope(CASEngine& engine) : m_engine(engine)
    {
        if (engine.m_runs++ == 0)
        {
            if (engine.m_heap != nullptr && engine.m_heap->TakeLimitPassed())
            {
                engine.CollectInBoundedSteps(kCollectionSteps);
            }
            // A run that a bounded stretch's destructor starts (exec in a
            // destructor the collector or an unload runs) ends with it.
            m_outerEnd = engine.m_pool->GetEndBy();
            engine.m_budget.Begin(true);
            if (m_outerEnd)
            {
                engine.m_budget.EndBy(*m_outerEnd);
            }
            engine.m_pool->EndRunsBy(engine.m_budget.GetDeadline());
            engine.m_runLife = std::make_shared<std::atomic<bool>>(true);
        }
    }
    ~CRunScope()
    {
        // An abandoned engine's nested runs were left by a jump.
        const bool abandoned = m_engine.m_engine == nullptr;
        if (--m_engine.m_runs != 0 && !abandoned)
        {
            return;
        }
        m_engine.m_runs = 0;
        m_engine.m_runLife->store(false);
        m_engine.m_runLife.reset();
        if (abandoned)
        {
            return;
        }
        m_engine.EndPooledRuns(m_outerEnd);
        if (m_engine.m_budget.GetExceeded() != CRunBudget::EExceeded::None)
        {
            m_engine.Log(Core::IMessageLog::ErrorLevel, m_engine.m_budget.Describe());
        }
        m_engine.CollectGarbageStep();
        if (m_engine.m_heap != nullptr && (m_engine.m_heap->GetBytes() > GetScriptLimits().heapBytes / 2 ||
                                           m_engine.m_heap->GetReferences() > kScriptReferences / 2))
        {
            m_engine.CollectInBoundedSteps(kCollectionSteps);
        }
    }
    CRunScope(const CRunScope&) = delete;
    CRunScope& operator=(const CRunScope&) = delete;

private:
    CASEngine& m_engine;
    std::optional<std::chrono::steady_clock::time_point> m_outerEnd;
};

template <class Call> bool CASEngine::CallLibrary(Call&& call)
{
    CScriptAssertionScope scope(m_engine);
    if (scope.Run(std::forward<Call>(call)))
    {
        return true;
    }
    Abandon(scope.GetAssertion());
    return false;
}
} // namespace Orvik::AngelScriptEngine
