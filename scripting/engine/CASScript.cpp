/*
 * Runs one compiled script function on its engine and lets go of both when the script is
 * destroyed. Each script shares a life record, with its mutex, and an execution lock with the
 * engine's wrapper. A run takes the lock, looks at the life record, sets the end of its time,
 * takes a context through CRunContext and calls the library by way of CallLibrary, so that a
 * failed assertion comes back as false.
 */
#include "scripting/engine/CASEngine.h"
#include "scripting/engine/CASEngineScopes.h"

#include "scripting/engine/CRunContext.h"
#include "scripting/engine/ScriptExecution.h"
#include "scripting/guards/CScriptAssertionScope.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace Orvik::AngelScriptEngine
{
namespace
{
// An engine whose destruction failed an assertion is left as it is, kept
// (reachable) until the process ends.
void KeepAbandoned(asIScriptEngine* engine)
{
    static std::mutex mutex;
    // Allocated and never deleted, so no destructor empties the list while the process exits.
    static auto* kept = new std::vector<asIScriptEngine*>();
    const std::lock_guard lock(mutex);
    kept->push_back(engine);
}
} // namespace

CASEngine::CASScript::CASScript(CASEngine& owner, asIScriptFunction* function)
    : m_function(function), m_owner(&owner), m_engine(owner.m_engine), m_life(owner.m_life),
      m_executionLock(owner.m_executionLock), m_record(owner.m_record)
{
    // This reference keeps the engine alive for the script even when the wrapper goes first.
    m_engine->AddRef();
    const std::lock_guard lock(m_life->mutex);
    m_life->scripts.push_back(this);
}

CASEngine::CASScript::~CASScript()
{
    // The execution lock comes before the life mutex, as in Execute; the opposite order could
    // deadlock with a run.
    const CEngineLock::CScope execution(m_executionLock.get());
    // Letting go of the function, and of the engine when this script held
    // it last, are library calls: an assertion in them abandons the engine
    // as one in a run does, whether its wrapper still lives or not.
    std::string failed;
    {
        const std::lock_guard lock(m_life->mutex);
        if (m_life->abandoned)
        {
            return;
        }
        std::erase(m_life->scripts, this);
        CScriptAssertionScope scope(m_engine);
        if (!scope.Run([this] { ReleaseFunction(); }))
        {
            failed = scope.GetAssertion();
            m_life->alive = false;
            m_life->abandoned = true;
            m_life->scripts.clear();
        }
    }
    if (failed.empty())
    {
        // Done with the life mutex free: the last reference destroys the engine, and its cleanup
        // callbacks run from here.
        CScriptAssertionScope scope(m_engine);
        if (!scope.Run([this] { m_engine->Release(); }))
        {
            failed = scope.GetAssertion();
            KeepAbandoned(m_engine);
        }
    }
    if (!failed.empty() && m_record != nullptr)
    {
        m_record->MarkAbandoned(failed);
    }
}

void CASEngine::CASScript::ReleaseFunction()
{
    // With the pointer cleared, a second call does nothing and Execute refuses the script.
    if (m_function != nullptr)
    {
        ReleaseLocalFunction(*m_function);
        m_function = nullptr;
    }
}

bool CASEngine::CASScript::Run(Core::IMessageLog* log)
{
    return Execute(log, nullptr, 0, false);
}

// With a null result or type id 0 (void) nothing is copied, but the return type must still match
// for the run to succeed.
bool CASEngine::CASScript::RunAndGetResult(void* result, int resultTypeId, Core::IMessageLog* log)
{
    return Execute(log, result, resultTypeId, true);
}

bool CASEngine::CASScript::Execute(Core::IMessageLog* log, void* result, int resultTypeId, bool wantsResult)
{
    // Waiting for the lock counts against the run's time.
    const auto deadline = std::chrono::steady_clock::now() + GetScriptLimits().runTime;
    const CEngineLock::CScope execution(m_executionLock.get(), deadline);
    if (!execution)
    {
        if (Core::IMessageLog* target = log != nullptr ? log : m_owner->m_log)
        {
            target->Log(Core::IMessageLog::ErrorLevel, CRunBudget::DescribeTime("_LocalScript_").c_str(), 0);
        }
        return false;
    }
    {
        // Held for the check alone, since a script created or destroyed during the run takes this
        // mutex too.
        const std::lock_guard lock(m_life->mutex);
        if (!m_life->alive || m_function == nullptr)
        {
            return false;
        }
    }
    CASEngine& owner = *m_owner;
    owner.AbandonWhenAThreadFailed();
    if (owner.m_engine == nullptr)
    {
        return false;
    }
    const CLogScope scope(owner, log);
    asIScriptContext* context = owner.m_context;
    if (context == nullptr)
    {
        return false;
    }
    const CRunScope run(owner);
    // With a limit of 10 seconds and 4 spent waiting for the lock, 6 are left to the run.
    owner.m_budget.EndBy(deadline);
    owner.m_pool->EndRunsBy(owner.m_budget.GetDeadline());
    // The owner's context may be busy with an outer run, so the steps below use runContext, which
    // can be another one.
    CRunContext runOn(*m_engine, *context);
    asIScriptContext* runContext = runOn.Get();
    if (runContext == nullptr)
    {
        return false;
    }
    bool finished = false;
    if (!owner.CallLibrary(
            [&] {
                finished =
                    runContext->Prepare(m_function) >= 0 && runContext->Execute() == asEXECUTION_FINISHED;
            }))
    {
        // Without this, the destructor of runOn would call Leave and so enter the library again.
        runOn.Forget();
        return false;
    }
    // EndedWithin stands first so that it is also called when the run did not finish.
    finished = owner.m_budget.EndedWithin(*m_function) && finished;
    // Copying the result and letting go of the context release the run's
    // objects: library calls too.
    if (!owner.CallLibrary(
            [&]
            {
                if (finished && wantsResult)
                {
                    finished = m_function->GetReturnTypeId() == resultTypeId;
                    if (finished && result != nullptr && resultTypeId != 0)
                    {
                        CopyReturnValue(*m_engine, *runContext, result, resultTypeId);
                    }
                }
                // Must follow the copy: leaving unprepares the context or pops its state, and the
                // return value goes with it.
                runOn.Leave();
            }))
    {
        runOn.Forget();
        return false;
    }
    // Leave does not reset the nested flag, so it can still be asked here.
    if (runOn.IsNested())
    {
        owner.StopOuterRunWhenOverLimit();
    }
    return finished;
}
} // namespace Orvik::AngelScriptEngine
