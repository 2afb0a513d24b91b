#include "skin/model/CCustomActionWrapper.h"

#include "skin/model/ICustomAction.h"

namespace Orvik::AppEngine
{
CCustomActionWrapper::CCustomActionWrapper(ICustomAction* action) : m_action(action) {}

CCustomActionWrapper::~CCustomActionWrapper()
{
    StopListening();
}

void CCustomActionWrapper::Execute()
{
    if (!m_enabled || m_action == nullptr)
    {
        return;
    }
    // A listener or the action itself may destroy this wrapper (an action
    // that unloads its own skin): nothing is touched after that.
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    if (m_running++ == 0)
    {
        m_runningChanged.Notify();
        if (alive.Destroyed())
        {
            return;
        }
    }
    if (Core::IEventProvider* completion = m_action->GetCompletionEvent())
    {
        if (m_completionListener == nullptr)
        {
            m_completionListener = std::make_unique<Core::TCommand<CCustomActionWrapper>>(
                this, &CCustomActionWrapper::OnCompletion);
            completion->AddListener(m_completionListener.get());
        }
    }
    // The pending run is counted before it starts, so that a completion that
    // comes within Execute still finds it.
    if (m_completionListener != nullptr)
    {
        ++m_running;
    }
    m_action->Execute();
    if (!alive.Destroyed())
    {
        Leave();
    }
}

void CCustomActionWrapper::SetEnabled(bool enabled)
{
    if (m_enabled != enabled)
    {
        m_enabled = enabled;
        m_enableChanged.Notify();
    }
}

void CCustomActionWrapper::Disconnect()
{
    StopListening();
    if (m_action != nullptr)
    {
        m_action->Disconnect();
    }
}

void CCustomActionWrapper::OnCompletion()
{
    if (m_running > 0)
    {
        Leave();
    }
}

void CCustomActionWrapper::StopListening()
{
    if (m_completionListener == nullptr)
    {
        return;
    }
    if (Core::IEventProvider* completion = m_action->GetCompletionEvent())
    {
        completion->RemoveAllOf(m_completionListener.get());
    }
    m_completionListener.reset();
}

void CCustomActionWrapper::Leave()
{
    if (--m_running == 0)
    {
        m_runningChanged.Notify();
    }
}
} // namespace Orvik::AppEngine
