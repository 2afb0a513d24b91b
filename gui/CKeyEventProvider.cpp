/*
 * Keeps a second list of the listeners beside the base provider's, so that HasListeners can
 * answer. Each override calls the base first and then updates the list.
 */
#include "gui/CKeyEventProvider.h"

#include <algorithm>

namespace Orvik::GUI
{
void CKeyEventProvider::AddListener(Listener* listener)
{
    TArgEventProvider::AddListener(listener);
    if (listener != nullptr)
    {
        m_listeners.push_back(listener);
    }
}

void CKeyEventProvider::RemoveAllOf(Listener* listener)
{
    TArgEventProvider::RemoveAllOf(listener);
    Forget(listener, true);
}

void CKeyEventProvider::RemoveListener(Listener*& listener, bool deleteIt)
{
    // Copied first, since the base takes the pointer by reference and may change it.
    Listener* const removed = listener;
    TArgEventProvider::RemoveListener(listener, deleteIt);
    Forget(removed, deleteIt);
}

void CKeyEventProvider::Forget(Listener* listener, bool all)
{
    if (all)
    {
        // Drops every entry of the listener; the other branch drops one, so a listener added twice
        // stays once.
        std::erase(m_listeners, listener);
    }
    else if (const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
             found != m_listeners.end())
    {
        m_listeners.erase(found);
    }
}
} // namespace Orvik::GUI
