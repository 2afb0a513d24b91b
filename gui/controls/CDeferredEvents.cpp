/*
 * Queues actions while messages nest and runs them when the outermost Dispatch ends, checking
 * after each call out whether this object still exists.
 */
#include "gui/controls/CDeferredEvents.h"

#include <utility>

namespace Orvik::GUI::Widgets
{
void CDeferredEvents::Dispatch(const std::function<void()>& handle)
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    ++m_depth;
    handle();
    // Destroyed() is tested first because m_depth is gone with the object.
    if (!alive.Destroyed() && --m_depth == 0)
    {
        RunPending();
    }
}

void CDeferredEvents::Post(std::function<void()> action)
{
    m_pending.push_back(std::move(action));
    if (m_depth == 0)
    {
        RunPending();
    }
}

void CDeferredEvents::PostNotify(const std::shared_ptr<Core::CEventProvider>& event)
{
    Post([event] { event->Notify(); });
}

void CDeferredEvents::RunPending()
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    // Each action runs from a local copy: it may destroy this object.
    while (!alive.Destroyed() && !m_pending.empty())
    {
        const std::function<void()> action = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        // The raised depth makes actions posted by this one join the queue, where the loop picks
        // them up in order.
        ++m_depth;
        action();
        if (!alive.Destroyed())
        {
            --m_depth;
        }
    }
}
} // namespace Orvik::GUI::Widgets
