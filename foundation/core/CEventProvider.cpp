#include "foundation/core/CEventProvider.h"

#include <iterator>

namespace Orvik::Core
{
CEventProvider::CEventProvider() : m_next(m_listeners.end()), m_enabled(true) {}

CEventProvider::~CEventProvider() = default;

void CEventProvider::Connect(ICommand* listener)
{
    AddListener(listener);
}

void CEventProvider::AddListener(ICommand* listener)
{
    if (listener != nullptr)
    {
        m_listeners.push_back({listener, false});
    }
}

void CEventProvider::RemoveAllOf(ICommand* listener)
{
    if (listener != nullptr)
    {
        Remove(listener, true);
    }
}

void CEventProvider::RemoveListener(ICommand*& listener, bool deleteIt)
{
    if (listener == nullptr)
    {
        return;
    }
    // A deleted command must leave no entry behind, so every entry goes.
    Remove(listener, deleteIt);
    if (deleteIt)
    {
        delete listener;
        listener = nullptr;
    }
}

void CEventProvider::Notify()
{
    // Without entries no walk is in progress either (an executing entry stays
    // until its walk is done), so there is nothing to do.
    if (!m_enabled || m_listeners.empty())
    {
        return;
    }
    const CDestroyGuard::Scope alive(m_destroyGuard);
    m_next = m_listeners.begin();
    while (m_next != m_listeners.end())
    {
        // Advance before anything runs: the listener may remove the next entry
        // or fire a nested walk that moves the shared position.
        const List::iterator entry = m_next++;
        if (entry->busy)
        {
            continue;
        }
        entry->busy = true;
        entry->listener->Execute();
        if (alive.Destroyed())
        {
            return;
        }
        // An entry removed while its listener ran stays in the list until now,
        // so that no walk up the call stack is left holding a freed entry.
        if (entry->listener == nullptr)
        {
            Erase(entry);
        }
        else
        {
            entry->busy = false;
        }
    }
}

void CEventProvider::SetEnabled(bool enabled)
{
    m_enabled = enabled;
}

void CEventProvider::Remove(ICommand* listener, bool all)
{
    for (List::iterator entry = m_listeners.begin(); entry != m_listeners.end();)
    {
        const List::iterator following = std::next(entry);
        if (entry->listener == listener)
        {
            // An executing entry is erased by the walk that runs it.
            if (entry->busy)
            {
                entry->listener = nullptr;
            }
            else
            {
                Erase(entry);
            }
            if (!all)
            {
                return;
            }
        }
        entry = following;
    }
}

void CEventProvider::Erase(List::iterator entry)
{
    if (m_next == entry)
    {
        ++m_next;
    }
    m_listeners.erase(entry);
}
} // namespace Orvik::Core
