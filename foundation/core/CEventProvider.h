#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/IEventProvider.h"
#include "foundation/core/INotify.h"

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Orvik::Core
{
// An event: a list of listener commands that Notify executes one after the
// other, in connection order. The provider never owns a listener unless told
// to delete it on removal. Used by one thread at a time.
//
// Listeners may remove themselves or others, add listeners, and fire the
// provider again while they run. A re-entrant Notify starts from the first
// entry, skips every entry whose listener is still executing, and shares the
// position of the walk it interrupted, so that walk ends with it: with A, B, C
// where B fires again, the executions are A, B, A, C. A listener may also
// destroy the provider (its owner deleted by a click, say): every walk then
// stops without touching it.
//
// A provider with many listeners (the value event of an object that every
// item of a collection links to) indexes them by command, so that removing a
// listener costs what its own entries cost, not a walk over all of them.
class CEventProvider : public virtual IEventProvider, public virtual INotify
{
public:
    CEventProvider();
    CEventProvider(const CEventProvider&) = delete;
    CEventProvider& operator=(const CEventProvider&) = delete;
    // Forgets the listeners without executing or deleting them.
    ~CEventProvider() override;

    void Connect(ICommand* listener) override;
    // A command added twice is notified twice; a null one is ignored.
    void AddListener(ICommand* listener) override;
    void RemoveAllOf(ICommand* listener) override;
    // A null listener does nothing. Without deleteIt the first entry of the
    // listener goes. With deleteIt every entry of it goes, then the command is
    // deleted, connected or not, and the caller's pointer set to null.
    void RemoveListener(ICommand*& listener, bool deleteIt) override;
    void Notify() override;

    // A disabled provider's Notify returns at once.
    void SetEnabled(bool enabled);

private:
    struct Entry
    {
        // Null once the entry was removed while its listener was executing.
        ICommand* listener;
        bool busy;
    };
    using List = std::list<Entry>;
    // The entries of each command in list order, once the list is long.
    using Index = std::unordered_map<ICommand*, std::vector<List::iterator>>;
    static constexpr std::size_t kIndexedFrom = 16;

    void Remove(ICommand* listener, bool all);
    // Takes the entry out of the list, or marks it while its listener runs.
    void Drop(List::iterator entry);
    void Erase(List::iterator entry);
    void Unindex(List::iterator entry);

    List m_listeners;
    std::unique_ptr<Index> m_index;
    // The entry that the walk in progress visits next; the list's end when
    // no walk is in progress. Nested walks share it.
    List::iterator m_next;
    bool m_enabled;
    // Tells every walk in progress that a listener destroyed the provider.
    CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::Core
