#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/TIArgEventProvider.h"
#include "foundation/core/TIArgNotify.h"

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Orvik::Core
{
// An event that carries one argument: Notify executes the listeners in
// connection order with the argument; a listener still executing further up
// the call stack is skipped. Every walk keeps its own position, so a listener
// may remove itself or others, or fire the event again, while it runs: entries
// removed during a walk are only marked and are erased when the outermost walk
// ends, and a removed listener is never executed again. A listener may also
// destroy the provider: every walk then stops without touching it.
//
// A provider with many listeners (an event that every item of a collection
// listens to) indexes them by command, so that removing a listener costs what
// its own entries cost, not a walk over all of them.
template <class Arg>
class TArgEventProvider : public virtual TIArgEventProvider<Arg>, public virtual TIArgNotify<Arg>
{
public:
    using Listener = TIArgCommand<Arg>;

    TArgEventProvider() = default;
    TArgEventProvider(const TArgEventProvider&) = delete;
    TArgEventProvider& operator=(const TArgEventProvider&) = delete;
    // Forgets the listeners without executing or deleting them.
    ~TArgEventProvider() override = default;

    void Connect(Listener* listener) override { AddListener(listener); }

    // A command added twice is notified twice; a null one is ignored.
    void AddListener(Listener* listener) override
    {
        if (listener == nullptr)
        {
            return;
        }
        m_entries.push_back({listener, false});
        if (m_index != nullptr)
        {
            (*m_index)[listener].push_back(std::prev(m_entries.end()));
        }
        else if (m_entries.size() >= kIndexedFrom)
        {
            m_index = std::make_unique<Index>();
            for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry)
            {
                if (entry->listener != nullptr)
                {
                    (*m_index)[entry->listener].push_back(entry);
                }
            }
        }
    }

    void RemoveAllOf(Listener* listener) override
    {
        if (listener != nullptr)
        {
            Remove(listener, true);
        }
    }

    void RemoveListener(Listener*& listener, bool deleteIt) override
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

    void Notify(Arg argument) override
    {
        const CDestroyGuard::Scope alive(m_destroyGuard);
        ++m_walks;
        for (Entry& entry : m_entries)
        {
            ++m_visits;
            if (entry.listener == nullptr || entry.busy)
            {
                continue;
            }
            entry.busy = true;
            entry.listener->Execute(argument);
            if (alive.Destroyed())
            {
                return;
            }
            entry.busy = false;
        }
        if (--m_walks == 0 && m_erasePending)
        {
            m_entries.remove_if([](const Entry& entry) { return entry.listener == nullptr; });
            m_erasePending = false;
        }
    }

    // How many entries notifications visited: their cost, for the tests that
    // bound it.
    std::size_t GetVisits() const { return m_visits; }

protected:
    void CountVisits(std::size_t visits) { m_visits += visits; }

private:
    struct Entry
    {
        Listener* listener;
        bool busy;
    };

    using List = std::list<Entry>;
    // The entries of each command in list order, once the list is long.
    using Index = std::unordered_map<Listener*, std::vector<typename List::iterator>>;
    static constexpr std::size_t kIndexedFrom = 16;

    void Remove(Listener* listener, bool all)
    {
        if (m_index == nullptr)
        {
            for (auto it = m_entries.begin(); it != m_entries.end();)
            {
                if (it->listener != listener)
                {
                    ++it;
                    continue;
                }
                it = Drop(it);
                if (!all)
                {
                    return;
                }
            }
            return;
        }
        const auto found = m_index->find(listener);
        if (found == m_index->end())
        {
            return;
        }
        std::vector<typename List::iterator>& entries = found->second;
        const std::size_t dropped = all ? entries.size() : 1;
        for (std::size_t i = 0; i < dropped; ++i)
        {
            Drop(entries[i]);
        }
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(dropped));
        if (entries.empty())
        {
            m_index->erase(found);
        }
    }

    // Erases the entry, or only marks it while a walk runs; gives the next.
    typename List::iterator Drop(typename List::iterator entry)
    {
        if (m_walks > 0)
        {
            entry->listener = nullptr;
            m_erasePending = true;
            return std::next(entry);
        }
        return m_entries.erase(entry);
    }

    List m_entries;
    std::unique_ptr<Index> m_index;
    int m_walks = 0;
    bool m_erasePending = false;
    std::size_t m_visits = 0;
    // Tells every walk in progress that a listener destroyed the provider.
    CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::Core
