#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/TIArgEventProvider.h"
#include "foundation/core/TIArgNotify.h"

#include <list>

namespace Orvik::Core
{
// An event that carries one argument: Notify executes the listeners in
// connection order with the argument; a listener still executing further up
// the call stack is skipped. Every walk keeps its own position, so a listener
// may remove itself or others, or fire the event again, while it runs: entries
// removed during a walk are only marked and are erased when the outermost walk
// ends, and a removed listener is never executed again. A listener may also
// destroy the provider: every walk then stops without touching it.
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
        if (listener != nullptr)
        {
            m_entries.push_back({listener, false});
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

private:
    struct Entry
    {
        Listener* listener;
        bool busy;
    };

    void Remove(Listener* listener, bool all)
    {
        for (auto it = m_entries.begin(); it != m_entries.end();)
        {
            if (it->listener != listener)
            {
                ++it;
                continue;
            }
            if (m_walks > 0)
            {
                it->listener = nullptr;
                m_erasePending = true;
                ++it;
            }
            else
            {
                it = m_entries.erase(it);
            }
            if (!all)
            {
                return;
            }
        }
    }

    std::list<Entry> m_entries;
    int m_walks = 0;
    bool m_erasePending = false;
    // Tells every walk in progress that a listener destroyed the provider.
    CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::Core
