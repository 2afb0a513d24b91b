#include "foundation/core/CEventProvider.h"

#include <algorithm>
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
    if (listener == nullptr)
    {
        return;
    }
    m_listeners.push_back({listener, false});
    if (m_index != nullptr)
    {
        (*m_index)[listener].push_back(std::prev(m_listeners.end()));
    }
    else if (m_listeners.size() >= kIndexedFrom)
    {
        m_index = std::make_unique<Index>();
        for (auto entry = m_listeners.begin(); entry != m_listeners.end(); ++entry)
        {
            if (entry->listener != nullptr)
            {
                (*m_index)[entry->listener].push_back(entry);
            }
        }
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
    if (m_index != nullptr)
    {
        const auto found = m_index->find(listener);
        if (found == m_index->end())
        {
            return;
        }
        std::vector<List::iterator> entries;
        if (all)
        {
            entries = std::move(found->second);
            m_index->erase(found);
        }
        else
        {
            entries.push_back(found->second.front());
            Unindex(entries.front());
        }
        for (const List::iterator entry : entries)
        {
            entry->listener = nullptr;
            Drop(entry);
        }
        return;
    }
    for (List::iterator entry = m_listeners.begin(); entry != m_listeners.end();)
    {
        const List::iterator following = std::next(entry);
        if (entry->listener == listener)
        {
            Drop(entry);
            if (!all)
            {
                return;
            }
        }
        entry = following;
    }
}

void CEventProvider::Drop(List::iterator entry)
{
    // An executing entry is erased by the walk that runs it.
    if (entry->busy)
    {
        Unindex(entry);
        entry->listener = nullptr;
    }
    else
    {
        Erase(entry);
    }
}

void CEventProvider::Unindex(List::iterator entry)
{
    if (m_index == nullptr || entry->listener == nullptr)
    {
        return;
    }
    const auto found = m_index->find(entry->listener);
    if (found == m_index->end())
    {
        return;
    }
    std::vector<List::iterator>& entries = found->second;
    entries.erase(std::find(entries.begin(), entries.end(), entry));
    if (entries.empty())
    {
        m_index->erase(found);
    }
}

void CEventProvider::Erase(List::iterator entry)
{
    Unindex(entry);
    if (m_next == entry)
    {
        ++m_next;
    }
    m_listeners.erase(entry);
}
} // namespace Orvik::Core
