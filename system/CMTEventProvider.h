#pragma once

#include "foundation/core/IEventProvider.h"
#include "foundation/core/INotify.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvik::System
{
// An event provider that any thread may connect to, disconnect from and fire,
// the audio thread included: Notify never blocks and never allocates.
//
// Notify walks an immutable snapshot of the listener list. Connecting and
// removing publish a new snapshot; outside a notification they then wait until
// no notification on another thread still uses an older one, so a listener is
// never called on another thread once its removal has returned. A writer that
// runs inside a notification (of any thread-safe provider) does not wait: two
// threads whose listeners change each other's listeners would otherwise wait
// for each other for ever. Its removal may still reach a listener that another
// thread is running, until a removal made outside a notification returns; the
// old snapshot, with any listener deleted by that removal, is freed by a later
// writer or the destructor, never by a notification, so Notify frees nothing.
// On one thread it behaves as
// Core::CEventProvider: listeners run in connection order, a command added
// twice runs twice, a listener removed during the walk is not called, one
// added is reached by the same walk, a listener that is running further up
// the thread's stack is skipped, and a nested notification ends the walk it
// interrupted (with A, B, C where B fires again: A, B, A, C). Notifications
// on different threads run independently, possibly the same listener at once.
class CMTEventProvider : public virtual Core::IEventProvider, public virtual Core::INotify
{
public:
    CMTEventProvider();
    CMTEventProvider(const CMTEventProvider&) = delete;
    CMTEventProvider& operator=(const CMTEventProvider&) = delete;
    // Forgets the listeners without executing or deleting them. A listener
    // may destroy the provider during a notification on its own thread, which
    // then ends; no other thread may use it any more.
    ~CMTEventProvider() override;

    void Connect(Core::ICommand* listener) override;
    // A command added twice is notified twice; a null one is ignored.
    void AddListener(Core::ICommand* listener) override;
    void RemoveAllOf(Core::ICommand* listener) override;
    // A null listener does nothing. Without deleteIt the first entry of the
    // listener goes. With deleteIt every entry of it goes, then the command is
    // deleted, connected or not, and the caller's pointer set to null. Inside
    // a notification the deletion waits until no list that a walk may hold
    // still lists the command: it is made by the writer or the destructor
    // that frees the last such list, never by a notification.
    void RemoveListener(Core::ICommand*& listener, bool deleteIt) override;
    void Notify() override;

    // A disabled provider's Notify returns at once.
    void SetEnabled(bool enabled);

private:
    struct Entry
    {
        Core::ICommand* listener;
        // Increases with every connection, so a snapshot is sorted by it and a
        // walk finds its place again in a newer snapshot.
        std::uint64_t id;
    };
    // A published listener list; never changed once published, freed by a
    // writer when no walk holds it any more.
    struct Snapshot
    {
        std::vector<Entry> entries;
        // Walks that hold the snapshot.
        std::atomic<int> readers{0};
        // Writers waiting for its readers; it is not freed under them. Guarded
        // by m_mutex.
        int watchers = 0;
        // Owned listeners removed inside a walk while listed here, deleted
        // with the list unless an older retired one still lists them. Guarded
        // by m_mutex.
        std::vector<Core::ICommand*> owned;
    };
    // A notification in progress, linked into its thread's chain of walks.
    struct Walk;

    static Walk*& InnermostWalk();
    Snapshot* Acquire();
    void Release(Snapshot* snapshot);
    // Publishes a copy of the current list without the entries of the
    // listener (the first only, unless all) when it has any. With deleteIt
    // (which implies all) the listener is deleted once no walk can hold it.
    void Remove(Core::ICommand* listener, bool all, bool deleteIt);
    // Hands an owned listener to the newest list that lists it, which the
    // listener then leaves with; false when no list does.
    bool HandOver(Core::ICommand* listener);
    // Publishes the list (null when empty) under the locked writers' mutex,
    // which it unlocks, and retires the one it replaces. Outside a walk it
    // then settles; inside one it only frees the lists nobody holds.
    void Publish(std::unique_ptr<Snapshot> next, std::unique_lock<std::mutex>& lock);
    // Waits, unlocked, until no walk on another thread holds a retired list,
    // which may still hold a listener removed now or before, and frees them.
    void Settle(std::unique_lock<std::mutex>& lock);
    void WaitForOtherThreads(const std::vector<Snapshot*>& older);
    // Frees the retired lists that nobody holds, and the owned listeners that
    // no remaining one lists, then unlocks.
    void FreeUnused(std::unique_lock<std::mutex>& lock);
    static void Free(Snapshot* snapshot);
    bool IsRunning(std::uint64_t id) const;

    std::atomic<Snapshot*> m_current{nullptr};
    // Walks between loading m_current and counting themselves as its readers.
    std::atomic<int> m_entering{0};
    // Writers waiting for readers, and a counter that readers bump to wake them.
    std::atomic<int> m_waiters{0};
    std::atomic<int> m_releases{0};
    std::atomic<bool> m_enabled{true};
    // Guards the writers' side: building and publishing lists, the retired ones.
    std::mutex m_mutex;
    std::uint64_t m_nextId = 1;
    std::vector<Snapshot*> m_retired;
};
} // namespace Orvik::System
