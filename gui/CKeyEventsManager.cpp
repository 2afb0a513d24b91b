/*
 * Routes key events to providers kept in a map by filter. Accept tells whether some provider would
 * take an event, and Notify delivers it to those that do. Both first drop providers without
 * listeners, except while m_walks shows a delivery in progress.
 */
#include "gui/CKeyEventsManager.h"

#include <vector>

namespace Orvik::GUI
{
// Add a listener to the result right away: a provider still without one can be dropped at the next
// Accept or Notify.
Core::TIArgEventProvider<const IKeyEvent&>& CKeyEventsManager::GetKeyEvent(IKeyEventFilter* filter)
{
    std::unique_ptr<CKeyEventProvider>& provider = m_providers[filter];
    if (provider == nullptr)
    {
        provider = std::make_unique<CKeyEventProvider>();
    }
    return *provider;
}

void CKeyEventsManager::DropProvidersWithoutListeners()
{
    // A provider whose listeners are running stays until the walk ends.
    if (m_walks == 0)
    {
        std::erase_if(m_providers, [](const auto& entry) { return !entry.second->HasListeners(); });
    }
}

bool CKeyEventsManager::Accept(const IKeyEvent& event)
{
    DropProvidersWithoutListeners();
    for (const auto& [filter, provider] : m_providers)
    {
        if (provider->HasListeners() && (filter == nullptr || filter->Accept(event)))
        {
            return true;
        }
    }
    return false;
}

void CKeyEventsManager::Notify(const IKeyEvent& event)
{
    DropProvidersWithoutListeners();
    // Chosen before a listener runs, so a filter added during delivery waits for the next event.
    std::vector<IKeyEventFilter*> accepting;
    for (const auto& [filter, provider] : m_providers)
    {
        if (provider->HasListeners() && (filter == nullptr || filter->Accept(event)))
        {
            accepting.push_back(filter);
        }
    }
    // A listener may destroy the widget and this manager with it.
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    // A count rather than a flag, because a listener may call Notify again before this call ends.
    ++m_walks;
    for (IKeyEventFilter* filter : accepting)
    {
        if (const auto found = m_providers.find(filter); found != m_providers.end())
        {
            found->second->Notify(event);
            // The members are gone by then, so the return must also skip the decrement below.
            if (alive.Destroyed())
            {
                return;
            }
        }
    }
    --m_walks;
}
} // namespace Orvik::GUI
