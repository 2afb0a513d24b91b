/*
 * Holds one compiled script function of a CASEngine and runs it on demand, optionally copying out
 * its return value. Run and RunAndGetResult both go through Execute, which takes the execution
 * lock, checks that the owner and its engine are still usable, sets the time budget, and makes its
 * calls into the script library through CallLibrary. The script shares the m_life record with its
 * owner: it enters itself in the list there on construction, and the flags there decide what may
 * still be run or released.
 */
#include "scripting/CASEngine.h"
#include "scripting/CASEngineScopes.h"

#include "scripting/CRunContext.h"
#include "scripting/ScriptExecution.h"

#include <algorithm>

namespace Orvik::AngelScriptEngine
{
CASEngine::CASScript::CASScript(CASEngine& owner, asIScriptFunction* function)
    : m_function(function), m_owner(&owner), m_engine(owner.m_engine), m_life(owner.m_life),
      m_executionLock(owner.m_executionLock)
{
    // This reference keeps the library engine in existence until the destructor has released the
    // function.
    m_engine->AddRef();
    const std::lock_guard lock(m_life->mutex);
    m_life->scripts.push_back(this);
}

CASEngine::CASScript::~CASScript()
{
    const CEngineLock::CScope execution(m_executionLock.get());
    {
        const std::lock_guard lock(m_life->mutex);
        // After an abandonment neither the function nor the engine reference is released, so the
        // library is not entered again.
        if (m_life->abandoned)
        {
            return;
        }
        std::erase(m_life->scripts, this);
        ReleaseFunction();
    }
    m_engine->Release();
}

void CASEngine::CASScript::ReleaseFunction()
{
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
        const std::lock_guard lock(m_life->mutex);
        if (!m_life->alive || m_function == nullptr)
        {
            // Fails without a log message, as do the other early returns below; only running out
            // of time while waiting for the lock is logged here.
            return false;
        }
    }
    CASEngine& owner = *m_owner;
    owner.AbandonWhenAThreadFailed();
    // Tested after the call above, which can leave the owner without an engine.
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
    // The deadline dates from before the lock was taken: with a limit of 5 seconds and 2 spent
    // waiting, 3 remain for the script.
    owner.m_budget.EndBy(deadline);
    owner.m_pool->EndRunsBy(owner.m_budget.GetDeadline());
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
        // When CallLibrary reports failure, the context is forgotten and Leave is not called, so
        // no result is copied either.
        runOn.Forget();
        return false;
    }
    // EndedWithin stands on the left of && so that it is called even when the run did not finish.
    finished = owner.m_budget.EndedWithin(*m_function) && finished;
    // Copying the result and letting go of the context release the run's
    // objects: library calls too.
    if (!owner.CallLibrary(
            [&]
            {
                if (finished && wantsResult)
                {
                    // A return type other than the requested one fails the call and leaves the
                    // result untouched. With a matching type, a null result or type id 0 (void)
                    // succeeds without copying.
                    finished = m_function->GetReturnTypeId() == resultTypeId;
                    if (finished && result != nullptr && resultTypeId != 0)
                    {
                        CopyReturnValue(*m_engine, *runContext, result, resultTypeId);
                    }
                }
                runOn.Leave();
            }))
    {
        runOn.Forget();
        return false;
    }
    // A nested run used up time of the run around it, which may have to stop as well.
    if (runOn.IsNested())
    {
        owner.StopOuterRunWhenOverLimit();
    }
    return finished;
}
} // namespace Orvik::AngelScriptEngine
