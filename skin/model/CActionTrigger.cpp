/*
 * Runs an action when an event fires, at once or posted through the invoker, subject to a
 * condition and a pause. Execute decides whether to run and extends a user capture that is already
 * open; RunAction does the work and ends that extension. m_captureDepth counts the extensions
 * still open, so that Disconnect and the destructor can end the remainder after revoking the
 * queued runs.
 */
#include "skin/model/CActionTrigger.h"

#include "datamodel/core/ICapture.h"
#include "datamodel/objects/IConstAction.h"
#include "foundation/core/IEventProvider.h"
#include "system/IThreadInvoker.h"

#include <cmath>

namespace Orvik::AppEngine
{
// The posted half of an asynchronous run.
class CActionTrigger::CPostedRun : public Core::ICommand
{
public:
    explicit CPostedRun(CActionTrigger& trigger) : m_trigger(trigger) {}
    void Execute() override { m_trigger.RunAction(); }

private:
    CActionTrigger& m_trigger;
};

CActionTrigger::CActionTrigger(System::IThreadInvoker* invoker, Core::ICapture* userCapture)
    : m_invoker(invoker), m_userCapture(userCapture)
{
}

// Deleted without Disconnect, it still drops its queued runs and ends the
// captures they began.
CActionTrigger::~CActionTrigger()
{
    m_postedRuns.Revoke();
    EndCaptures();
}

void CActionTrigger::SetEventProvider(Core::IEventProvider* provider)
{
    // The old provider is left first, so the trigger listens to one at most; null only
    // disconnects.
    if (m_eventProvider != nullptr)
    {
        m_eventProvider->RemoveAllOf(this);
    }
    m_eventProvider = provider;
    if (m_eventProvider != nullptr)
    {
        m_eventProvider->Connect(this);
    }
}

void CActionTrigger::SetAction(DataModel::Objects::IConstAction* action)
{
    m_action = action;
}

void CActionTrigger::Execute()
{
    if (m_paused)
    {
        // A flag and not a count: five events during a pause lead to one run on resuming.
        m_pending = true;
        return;
    }
    if (m_condition != nullptr)
    {
        const double value = m_condition->GetValue();
        // NaN is tested separately because it compares unequal to 0 and would otherwise count as
        // true.
        if (value == 0.0 || std::isnan(value))
        {
            return;
        }
    }
    // Keeps the user's capture open until the run is over, even if the user lets go first. Two
    // queued runs make the depth 2, and each takes one off.
    if (m_userCapture != nullptr && m_userCapture->IsCaptured())
    {
        ++m_captureDepth;
        m_userCapture->BeginCapture();
    }
    if (!m_asynchronous || m_invoker == nullptr)
    {
        RunAction();
        return;
    }
    // The wrapper lets Revoke cancel the run, which holds a plain reference to this trigger and
    // must not outlive it.
    if (m_invoker->InvokeAsync(m_postedRuns.Wrap(new CPostedRun(*this), true), true))
    {
        return;
    }
    // The post failed, so no run will come to end the capture begun above; it is ended here.
    if (m_userCapture != nullptr && m_userCapture->IsCaptured() && m_captureDepth > 0)
    {
        --m_captureDepth;
        m_userCapture->EndCapture();
    }
}

void CActionTrigger::RunAction()
{
    // A run posted before the pause may arrive during it; it is then remembered and not lost.
    if (m_paused)
    {
        m_pending = true;
        return;
    }
    if (m_action != nullptr)
    {
        m_action->Execute();
    }
    if (m_userCapture != nullptr && m_captureDepth > 0)
    {
        --m_captureDepth;
        m_userCapture->EndCapture();
    }
}

void CActionTrigger::SetPaused(bool paused)
{
    if (paused == m_paused)
    {
        return;
    }
    m_paused = paused;
    if (!m_paused && m_pending)
    {
        // Cleared before Execute, which tests the condition afresh, so its value at resuming
        // decides.
        m_pending = false;
        Execute();
    }
}

void CActionTrigger::Disconnect()
{
    m_postedRuns.Revoke();
    if (m_eventProvider != nullptr)
    {
        m_eventProvider->RemoveAllOf(this);
        m_eventProvider = nullptr;
    }
    m_action = nullptr;
    EndCaptures();
}

void CActionTrigger::EndCaptures()
{
    while (m_captureDepth > 0)
    {
        // Lowered before the call, so the count is already right if EndCapture leads back here.
        --m_captureDepth;
        if (m_userCapture != nullptr)
        {
            m_userCapture->EndCapture();
        }
    }
}
} // namespace Orvik::AppEngine
